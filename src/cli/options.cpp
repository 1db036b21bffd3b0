#include "options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "cli_error.h"
#include "copies_limits.h"
#include "driver/buffers.h"
#include "driver/builtin_term.h"
#include "driver/copies.h"
#include "driver/machine.h"
#include "level_list.h"

namespace {

// Help with one line an option: its name, the name of its value and what it
// does, without the list of the options it excludes.
class one_line_formatter : public CLI::Formatter {
  public:
    one_line_formatter() { column_width(20); }
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_size() == 0 ? "" : " " + opt->get_type_name();
    }
};

// A check that the text is a number in [lowest, highest], read as CLI11
// reads it into the option (strtoll, base 0), with a message that names both
// bounds and the reason for them if given, and nothing added to the name of
// the value in the help. CLI::Range would take a number beyond int64_t as
// its largest value: --max-steps 9223372036854775808 ran for ever.
template <typename T>
CLI::Validator in_range(T lowest, T highest, const std::string& reason = "") {
    return CLI::Validator(
        [=](std::string& text) {
            errno = 0;
            char* end = nullptr;
            const long long value = std::strtoll(text.c_str(), &end, 0);
            if (!text.empty() && *end == '\0' && errno != ERANGE && value >= lowest &&
                value <= highest)
                return std::string();
            return "Value " + text + " not in range " + std::to_string(lowest) + " to " +
                   std::to_string(highest) + reason;
        },
        "");
}

// Every time is kept, for the median and for the list in --json and
// --stats: --repeat 1000000 --json took 71 MB and 0.8 s here, 10000000 took
// 574 MB, most of it the JSON object of the times.
constexpr int largest_repeat = 1'000'000;

const std::string level_help =
    "reduce the built-in term T(N), N from 1 to the largest that fits the capacity (" +
    std::to_string(largest_level(buffer_capacity)) + " at the default; default: T(" +
    std::to_string(builtin_level) + "))";

const std::string capacity_help =
    "hold terms of up to BYTES bytes with their NUL (default: " + std::to_string(buffer_capacity) +
    ")";

// Which of the three term options was given, if any; CLI11 has already made
// sure that at most one was.
term_source chosen_source(const CLI::Option* level, const CLI::Option* term,
                          const CLI::Option* file) {
    if (level->count() > 0) return term_source::level;
    if (term->count() > 0) return term_source::text;
    if (file->count() > 0) return term_source::file;
    return term_source::builtin;
}

// Why the engine cannot run with the capacity: above what its positions
// reach, or buffers beyond the machine's memory.
std::optional<std::string> capacity_refusal(engine_kind engine, int64_t capacity) {
    if (engine == engine_kind::copy && capacity > largest_copy_capacity)
        return std::to_string(capacity) + " is above the copy engine's largest, " +
               std::to_string(largest_copy_capacity) + " bytes (its positions are 32-bit)";
    const int buffers = buffers_taken(engine);
    const int64_t memory = physical_memory_bytes();
    if (capacity > memory / buffers) {
        return std::string(buffers == 2 ? "the copy engine's two buffers need "
                                        : "the fast engine's buffer needs ") +
               std::to_string(capacity * buffers) + " bytes, and this machine has " +
               std::to_string(memory) + " bytes of memory";
    }
    return std::nullopt;
}

// Why the options cannot run: the capacity, for the engine and, with
// --verify, for the other engine.
std::optional<std::string> engines_refusal(const cli_options& options) {
    if (std::optional<std::string> refusal = capacity_refusal(options.engine, options.capacity))
        return "--capacity: " + *refusal;
    if (!options.verify) return std::nullopt;
    const engine_kind other = other_engine(options.engine);
    if (std::optional<std::string> refusal = capacity_refusal(other, options.capacity))
        return "--verify: the " + std::string(engine_name(other)) +
               " engine cannot check the run: " + *refusal;
    return std::nullopt;
}

// Why the level cannot run: its longest term would not fit the capacity with
// its NUL. The capacity has been checked first, which bounds the largest level.
std::optional<std::string> level_refusal(const cli_options& options) {
    if (options.source != term_source::level) return std::nullopt;
    const int largest = largest_level(options.capacity);
    if (options.level >= 1 && options.level <= largest) return std::nullopt;
    const std::string limit =
        largest == 0 ? "no level fits" : "the levels run from 1 to " + std::to_string(largest);
    return "--level: " + std::to_string(options.level) + " is out of range: with a capacity of " +
           std::to_string(options.capacity) + " bytes " + limit;
}

// A check that the text names copies as parse_copies takes them.
CLI::Validator copies_check() {
    return CLI::Validator(
        [](std::string& text) {
            if (parse_copies(text)) return std::string();
            return "Value " + text + " is neither a number of copies from 1 to " +
                   std::to_string(cpus_available().size()) +
                   " (the CPUs this process may use) nor all";
        },
        "");
}

}  // namespace

const char* engine_name(engine_kind engine) {
    return engine == engine_kind::copy ? "copy" : "fast";
}

parsed_command_line parse_options(int argc, char** argv) {
    parsed_command_line parsed;
    cli_options& options = parsed.options;
    CLI::App app{"Reduces a term of combinatory logic by string rewriting and times the run.",
                 "reduz"};
    app.footer(
        "At most one of --level, --term and --file, and none of them with --sweep. --repeat "
        "and --copies take neither --trace nor --profile, --progress goes with neither --trace "
        "nor --copies, and --sweep takes none of --trace, --profile, --progress and "
        "--max-steps.\n"
        "Exit status: 0 the term was reduced as far as it goes (done, no-rule, missing-items), "
        "3 --max-steps was reached, 1 the run could not finish (a step would not fit the buffer, "
        "or the profile or a report could not be written), 2 bad input, 4 the record of the run "
        "failed its check.");
    app.formatter(std::make_shared<one_line_formatter>());
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", "reduz " REDUZ_VERSION, "print the version and exit");
    auto* level = app.add_option("--level", options.level, level_help)->type_name("N");
    auto* term = app.add_option("--term", options.term_text, "reduce TEXT, taken byte for byte")
                     ->type_name("TEXT");
    auto* file = app.add_option("--file", options.file_path,
                                "reduce the term in PATH (- for standard input), less one "
                                "trailing newline")
                     ->type_name("PATH");
    level->excludes(term)->excludes(file);
    term->excludes(file);
    std::string engine = engine_name(options.engine);
    app.add_option("--engine", engine,
                   "reduce with the engine NAME: copy, the benchmark's (the default), or fast")
        ->check(CLI::IsMember({engine_name(engine_kind::copy), engine_name(engine_kind::fast)})
                    .description(""))
        ->type_name("NAME");
    app.add_option("--capacity", options.capacity, capacity_help)
        ->check(in_range<int64_t>(1, std::numeric_limits<int64_t>::max()))
        ->type_name("BYTES");
    auto* max_steps = app.add_option("--max-steps", options.max_steps, "stop after N steps")
                          ->check(in_range<int64_t>(0, std::numeric_limits<int64_t>::max()))
                          ->type_name("N");
    app.add_flag("--json", options.json, "write the report as one JSON object");
    app.add_flag("--stats", options.stats, "write the record of the run to standard error");
    auto* trace = app.add_flag("--trace", options.trace,
                               "write every term, as STEP<TAB>TERM, to standard error");
    auto* profile = app.add_option("--profile", options.profile_path,
                                   "write step,head,length of every step to the CSV FILE")
                        ->type_name("FILE");
    auto* progress =
        app.add_flag("--progress", options.progress, "show the run's progress on standard error");
    auto* repeat = app.add_option("--repeat", options.repeat,
                                  "run N times, each from the initial term, N up to " +
                                      std::to_string(largest_repeat))
                       ->check(in_range(1, largest_repeat, ", as every time is kept"))
                       ->type_name("N");
    repeat->excludes(trace)->excludes(profile);
    std::string copies_text;
    auto* copies = app.add_option("--copies", copies_text,
                                  "run N copies at once, each on a CPU of its own (all: one a CPU)")
                       ->check(copies_check())
                       ->type_name("N|all");
    // --progress would show one line for N runs at once.
    copies->excludes(trace)->excludes(profile)->excludes(progress);
    progress->excludes(trace);
    std::string sweep_list;
    auto* sweep =
        app.add_option("--sweep", sweep_list,
                       "run T(N) for every level of LIST, such as 2-20:2,30-100:10,500, and "
                       "write a CSV row of figures for each")
            ->type_name("LIST");
    // A level of a sweep that stopped short would not be its run of T(n).
    for (CLI::Option* excluded : {level, term, file, trace, profile, progress, max_steps})
        sweep->excludes(excluded);
    app.add_flag("--verify", options.verify,
                 "check the run against the other engine's run of the same term");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        parsed.exit_status = app.exit(e);
        return parsed;
    } catch (const CLI::ParseError& e) {
        report_error(e.what());
        parsed.exit_status = exit_bad_input;
        return parsed;
    }
    options.source = chosen_source(level, term, file);
    options.engine =
        engine == engine_name(engine_kind::fast) ? engine_kind::fast : engine_kind::copy;
    if (copies->count() > 0) options.copies = *parse_copies(copies_text);
    std::optional<std::string> refusal = engines_refusal(options);
    if (!refusal) refusal = level_refusal(options);
    try {
        // The levels of a sweep are read once the capacity that bounds them
        // is known good, and before the copies, whose buffers they size.
        if (!refusal && sweep->count() > 0)
            options.sweep_levels = parse_level_list(sweep_list, options.capacity);
    } catch (const cli_error& e) {
        refusal = e.what();
    }
    if (!refusal) refusal = copies_refusal(options);
    if (refusal) {
        report_error(*refusal);
        parsed.exit_status = exit_bad_input;
    }
    return parsed;
}

bool term_given_as_bytes(const cli_options& options) {
    return options.source == term_source::text || options.source == term_source::file;
}

int level_of(const cli_options& options) {
    switch (options.source) {
        case term_source::builtin:
            return builtin_level;
        case term_source::level:
            return options.level;
        default:
            return 0;
    }
}
