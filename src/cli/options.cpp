#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "engines/buffers.h"
#include "level_list.h"
#include "measure/builtin_term.h"
#include "platform/machine.h"
#include "rewriting/kernels/kernel_set.h"
#include "rewriting/quoted.h"

namespace {

// Options that exclude others, each with the reason; --help's footer and the
// refusals are both made from this table.
struct exclusion {
    const char* option;
    std::vector<const char*> excluded;
    const char* reason;
};

const exclusion exclusions[] = {
    {"--level", {"--term", "--file"}, "one term a run"},
    {"--term", {"--file"}, "one term a run"},
    {"--sweep", {"--level", "--term", "--file"}, "the sweep runs the levels of its list"},
    {"--sweep", {"--max-steps"}, "a level cut short is not its run"},
    {"--sweep", {"--trace", "--profile"}, "they would be timed with the runs"},
    {"--repeat", {"--trace", "--profile"}, "they would be timed with the runs"},
    {"--copies", {"--trace", "--profile"}, "they would be timed with the runs"},
    {"--progress", {"--trace"}, "the trace's lines would break the progress line"},
    {"--floor", {"--copies"}, "the floors are those of one run on the process's own buffers"},
    {"--floor", {"--sweep"}, "a sweep's rows have no floors"},
    {"--floor", {"--trace", "--profile"}, "they would be timed with the runs"},
};

// The width of --help, which fits a terminal of 80 columns.
constexpr size_t help_width = 80;

// Where the descriptions of --help's options start.
constexpr size_t help_column = 22;

// The text in lines of at most `width` columns, broken at blanks, each line
// after the first opened by `indent`, which the width leaves aside; a word
// longer than a line stands alone.
std::string wrapped(std::string_view text, size_t width, const std::string& indent = "") {
    std::string lines;
    size_t line_start = 0;
    while (!text.empty()) {
        const size_t word_end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, word_end);
        const bool opens_line = lines.size() == line_start;
        if (!opens_line && lines.size() - line_start + 1 + word.size() > width) {
            lines += "\n" + indent;
            line_start = lines.size();
        } else if (!opens_line) {
            lines += ' ';
        }
        lines += word;
        text.remove_prefix(std::min(word_end + 1, text.size()));
    }
    return lines;
}

// The words, joined as a sentence lists them: "a, b or c".
std::string listed(const std::vector<std::string>& words, const char* last_joint) {
    std::string text;
    for (size_t i = 0; i < words.size(); i++)
        text += (i == 0 ? "" : i + 1 == words.size() ? last_joint : ", ") + words[i];
    return text;
}

// An exit status's line of --help: the status, then what it means.
std::string exit_status_line(const std::string& status, const char* meaning) {
    const std::string head = "  " + status + std::string(7 - status.size(), ' ');
    return head + wrapped(meaning, help_width - head.size(), std::string(head.size(), ' ')) + "\n";
}

// The footer of --help: the exclusions with their reasons, the exit
// statuses, one a line, and the kernel-set variable. Written only when the
// help is: every other run would make it for nothing.
std::string help_footer() {
    std::string footer;
    for (const exclusion& e : exclusions) {
        const size_t n = e.excluded.size();
        const std::string line =
            std::string(e.option) +
            (n == 1   ? " takes no "
             : n == 2 ? " takes neither "
                      : " takes none of ") +
            listed({e.excluded.begin(), e.excluded.end()}, n == 2 ? " nor " : " and ");
        footer += wrapped(line + ": " + e.reason + ".", help_width - 2, "  ") + "\n";
    }
    footer += "\nExit status:\n";
    for (const exit_status_meaning& e : exit_statuses)
        footer += exit_status_line(std::to_string(e.status), e.meaning);
    footer +=
        exit_status_line(std::to_string(exit_by_signal.status) + "+N", exit_by_signal.meaning);
    std::vector<std::string> set_names;
    for (const kernel_set* set : kernel_sets) set_names.push_back(set->name);
    const std::string environment =
        "Environment: REDUZ_KERNEL_SET=NAME forces a kernel set (" + listed(set_names, " or ") +
        "; --list-kernel-sets lists those this CPU runs); REDUZ_COPY_PATH is its old name.";
    return footer + "\n" + wrapped(environment, help_width);
}

// Help with one line an option, wrapped to the width: its name, the name of
// its value and what it does, without the list of the options it excludes.
class one_line_formatter : public CLI::Formatter {
  public:
    one_line_formatter() { column_width(help_column); }
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_size() == 0 ? "" : " " + opt->get_type_name();
    }
    // CLI11 indents every line after a newline to the column.
    std::string make_option_desc(const CLI::Option* opt) const override {
        return wrapped(opt->get_description(), help_width - help_column);
    }
};

// A check that the text is a decimal count in [lowest, highest]: digits
// alone, after an optional '-', leading zeros read as decimal. It leaves the
// number written plainly, so that CLI11, which reads a leading 0 as octal and
// 0x as hex, reads it as decimal too. CLI::Range would take a number beyond
// int64_t as its largest value: --max-steps 9223372036854775808 ran for ever.
// The option's refusal says what it takes.
CLI::Validator decimal_in_range(int64_t lowest, int64_t highest) {
    return CLI::Validator(
        [=](std::string& text) {
            if (text.empty()) return std::string("the value is empty");
            const bool negative = text[0] == '-';
            const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                return ::quoted(text) + " is not a whole number";
            int64_t value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value, 10);
            if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
                value > highest)
                return ::quoted(text) + " is out of range";
            text = std::to_string(value);
            return std::string();
        },
        "");
}

// A check that a path is not empty.
CLI::Validator non_empty_path() {
    return CLI::Validator(
        [](std::string& text) { return text.empty() ? "the path is empty" : std::string(); }, "");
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

// The replicas that --copies TEXT names: a whole number from 1 to the CPUs this process
// may use, or "all", one a CPU; nullopt for anything else.
std::optional<int> parse_replicas(const std::string& text) {
    const int cpus = static_cast<int>(this_machine().cpus_available().size());
    if (text == "all") return cpus;
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int replicas = std::atoi(text.c_str());
    if (replicas < 1 || replicas > cpus) return std::nullopt;
    return replicas;
}

// A check that the text names replicas as parse_replicas takes them.
CLI::Validator replicas_check() {
    return CLI::Validator(
        [](std::string& text) {
            return parse_replicas(text) ? std::string()
                                        : ::quoted(text) + " is no number of copies";
        },
        "");
}

// A check that the text names an engine.
CLI::Validator engine_check() {
    return CLI::Validator(
        [](std::string& text) {
            return engine_named(text) ? std::string() : ::quoted(text) + " is no engine";
        },
        "");
}

std::vector<std::string> engine_words() {
    const std::vector<std::string_view> names = engine_names();
    return {names.begin(), names.end()};
}

// What an option's value is, as its refusals say it after the value's name
// ("--repeat takes N, a number of runs from 1 to 1000000 (every time is
// kept)") and as the shell completes it.
struct value_taken {
    std::string what;
    std::vector<std::string> choices;  // the values it takes, where they are few
    bool is_path = false;
};

// By the option's long name.
using values_taken = std::map<std::string, value_taken>;

// Adds the option `name` with a value, named type_name in --help, that is
// what `what` says.
template <typename T>
CLI::Option* add_value_option(CLI::App& app, values_taken& taken, const std::string& name, T& value,
                              const std::string& help, const std::string& type_name,
                              const std::string& what, std::vector<std::string> choices = {},
                              bool is_path = false) {
    taken[name] = {type_name + ", " + what, std::move(choices), is_path};
    return app.add_option(name, value, help)->type_name(type_name);
}

// The shells whose completion --completion writes.
const std::vector<std::string> completion_shells = {"bash"};

// A check that the text is one of the choices.
CLI::Validator choice_check(const std::vector<std::string>& choices, const std::string& noun) {
    return CLI::Validator(
        [=](std::string& text) {
            return std::find(choices.begin(), choices.end(), text) != choices.end()
                       ? std::string()
                       : ::quoted(text) + " is no " + noun;
        },
        "");
}

// The bash script that completes the options of app and their values as
// `taken` has them: the choices of an option that has them, a path where
// the value is one.
std::string bash_completion(const CLI::App& app, const values_taken& taken) {
    std::string names, cases;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_snames()) names += " -" + name;
        for (const std::string& name : option->get_lnames()) names += " --" + name;
        const auto value = taken.find(option->get_name());
        if (value == taken.end()) continue;
        std::string choices;
        for (const std::string& choice : value->second.choices) choices += " " + choice;
        cases +=
            "    " + option->get_name() + ") " +
            (value->second.is_path ? "compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))"
             : choices.empty()
                 ? std::string("COMPREPLY=()")
                 : "COMPREPLY=($(compgen -W '" + choices.substr(1) + "' -- \"$cur\"))") +
            " ;;\n";
    }
    return "# The bash completion of reduz, as reduz --completion bash writes it.\n"
           "_reduz() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $prev in\n" +
           cases + "    *) COMPREPLY=($(compgen -W '" + names.substr(1) +
           "' -- \"$cur\")) ;;\n"
           "    esac\n"
           "}\n"
           "complete -F _reduz reduz\n";
}

// What the options are read into before they become the plan.
struct option_values {
    std::string engine = engine_name(default_engine);
    int level = builtin_level;
    std::string term;
    std::string replicas;
    int64_t max_steps = 0;
    std::string sweep;
    std::string completion_shell;
};

// The command line's options, bound to where their values go, with what
// each value is.
void define_options(CLI::App& app, cli_options& options, option_values& values,
                    values_taken& taken) {
    run_plan& plan = options.plan;
    app.footer(help_footer);
    app.formatter(std::make_shared<one_line_formatter>());
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", "reduz " REDUZ_VERSION, "print the version and exit");
    app.add_flag_callback(
        "--list-kernel-sets",
        [] {
            for (const kernel_set* set : kernel_sets_this_cpu_runs())
                std::printf("%s\n", set->name);
            throw CLI::Success();
        },
        "print the kernel sets this CPU runs, fastest first, one a line, and exit");
    add_value_option(app, taken, "--level", values.level, level_help, "N",
                     "a level of T(N) from 1 to the largest that fits the capacity (" +
                         std::to_string(largest_level(buffer_capacity)) + " at the default)")
        ->transform(decimal_in_range(INT_MIN, INT_MAX));
    add_value_option(app, taken, "--term", values.term, "reduce TEXT, taken byte for byte", "TEXT",
                     "the term to reduce");
    add_value_option(app, taken, "--file", options.file_path,
                     "reduce the term in PATH (- for standard input), less one trailing newline",
                     "PATH", "the file of the term, or - for standard input", {}, true)
        ->check(non_empty_path());
    add_value_option(app, taken, "--engine", values.engine,
                     "reduce with the engine NAME: copy, the benchmark's (the default), or fast",
                     "NAME", listed(engine_words(), " or "), engine_words())
        ->check(engine_check());
    std::vector<std::string> largest_capacities;
    for (const std::string& name : engine_words())
        largest_capacities.push_back(
            std::to_string(traits_of(*engine_named(name)).largest_capacity) + " for " + name);
    add_value_option(app, taken, "--capacity", plan.capacity, capacity_help, "BYTES",
                     "the length of the longest term with its NUL, from 1 to the engine's "
                     "largest (" +
                         listed(largest_capacities, " and ") + ")")
        ->transform(decimal_in_range(1, std::numeric_limits<int64_t>::max()));
    add_value_option(
        app, taken, "--max-steps", values.max_steps, "stop after N steps", "N",
        "a number of steps from 0 to " + std::to_string(std::numeric_limits<int64_t>::max()))
        ->transform(decimal_in_range(0, std::numeric_limits<int64_t>::max()));
    app.add_flag("--json", options.json, "write the report as one JSON object");
    app.add_flag("--stats", options.stats, "write the record of the run to standard error");
    app.add_flag("--trace", options.trace, "write every term, as STEP<TAB>TERM, to standard error");
    add_value_option(app, taken, "--profile", options.profile_path,
                     "write step,head,length of every step to the CSV FILE", "FILE",
                     "the path of the CSV to write", {}, true)
        ->check(non_empty_path());
    app.add_flag("--progress", options.progress, "show the run's progress on standard error");
    add_value_option(
        app, taken, "--repeat", plan.repeat,
        "run N times, each from the initial term, N up to " + std::to_string(largest_repeat), "N",
        "a number of runs from 1 to " + std::to_string(largest_repeat) + " (every time is kept)")
        ->transform(decimal_in_range(1, largest_repeat));
    add_value_option(app, taken, "--warmup", plan.warmup,
                     "make N untimed runs before the timed ones, N up to " +
                         std::to_string(largest_repeat) + " (default: 0)",
                     "N", "a number of untimed runs from 0 to " + std::to_string(largest_repeat))
        ->transform(decimal_in_range(0, largest_repeat));
    add_value_option(app, taken, "--copies", values.replicas,
                     "run N copies at once, each on a CPU of its own (all: one a CPU)", "N|all",
                     "a number of copies from 1 to " +
                         std::to_string(this_machine().cpus_available().size()) +
                         " (the CPUs this process may use), or all, one a CPU")
        ->check(replicas_check());
    add_value_option(app, taken, "--sweep", values.sweep,
                     "run T(N) for every level of LIST, such as 2-20:2,30-100:10,500, and write a "
                     "CSV row of figures for each",
                     "LIST", "levels and ranges of levels, such as 2-20:2,30-100:10,500");
    app.add_flag("--floor", options.floor,
                 "measure the run's whole-term and piece floors beside it, a round a run, and "
                 "report the run over each");
    app.add_flag("--verify", options.plan.verify,
                 "check the run against the other engine's run of the same term");
    add_value_option(app, taken, "--completion", values.completion_shell,
                     "write the completion of the options for SHELL and exit", "SHELL",
                     listed(completion_shells, " or "), completion_shells)
        ->check(choice_check(completion_shells, "shell whose completion reduz writes"));
    for (const exclusion& e : exclusions)
        for (const char* excluded : e.excluded) app.get_option(e.option)->excludes(excluded);
}

// Which of the three term options was given, if any; CLI11 has already made
// sure that at most one was.
term_source chosen_source(const CLI::App& app) {
    if (app.count("--level") > 0) return term_source::level;
    if (app.count("--term") > 0) return term_source::text;
    if (app.count("--file") > 0) return term_source::file;
    return term_source::builtin;
}

// Why the options cannot run: the capacity, for the engine and, with
// --verify, for the other engine.
std::optional<std::string> engines_refusal(const run_plan& plan) {
    if (std::optional<std::string> refusal = capacity_refusal(plan.engine, plan.capacity))
        return "--capacity: " + *refusal;
    if (!plan.verify) return std::nullopt;
    const engine_kind other = traits_of(plan.engine).checked_by;
    if (std::optional<std::string> refusal = capacity_refusal(other, plan.capacity))
        return "--verify: the " + std::string(engine_name(other)) +
               " engine cannot check the run: " + *refusal;
    return std::nullopt;
}

// Why the level cannot run: its longest term would not fit the capacity with
// its NUL. The capacity has been checked first, which bounds the largest level.
std::optional<std::string> level_refusal(const cli_options& options) {
    if (options.source != term_source::level) return std::nullopt;
    const int largest = largest_level(options.plan.capacity);
    const int level = *level_of(options.plan);
    if (level >= 1 && level <= largest) return std::nullopt;
    const std::string limit =
        largest == 0 ? "no level fits" : "the levels run from 1 to " + std::to_string(largest);
    const std::string counted =
        largest == largest_counted_level && level > largest
            ? " (the work of a larger level would pass 2^63 - 1 bytes, the most the record "
              "counts)"
            : "";
    return "--level: " + std::to_string(level) + " is out of range: with a capacity of " +
           std::to_string(options.plan.capacity) + " bytes " + limit + counted;
}

// Why the floors cannot be measured: an engine that writes no whole term at
// a step has none.
std::optional<std::string> floor_refusal(const cli_options& options) {
    const engine_traits& engine = traits_of(options.plan.engine);
    if (!options.floor || engine.copies_whole_term) return std::nullopt;
    return std::string("--floor: the ") + engine.name +
           " engine has no floor: its steps copy no term, and the floors are a run's copies "
           "alone";
}

// Why the options cannot run, in the order the checks depend on each other.
std::optional<std::string> refusal_of(cli_options& options, const option_values& values,
                                      const CLI::App& app) {
    run_plan& plan = options.plan;
    if (std::optional<std::string> refusal = floor_refusal(options)) return refusal;
    if (std::optional<std::string> refusal = engines_refusal(plan)) return refusal;
    if (std::optional<std::string> refusal = level_refusal(options)) return refusal;
    try {
        // The levels of a sweep are read once the capacity that bounds them
        // is known good, and before the replicas, whose buffers they size.
        if (app.count("--sweep") > 0)
            plan.sweep_levels = parse_level_list(values.sweep, plan.capacity);
    } catch (const cli_error& e) {
        return e.what();
    }
    if (std::optional<std::string> refusal = replicas_refusal(plan)) return "--copies: " + *refusal;
    return std::nullopt;
}

// Whether the long option `--name` takes a value.
bool takes_value(const CLI::App& app, std::string_view name) {
    const CLI::Option* option = app.get_option_no_throw("--" + std::string(name));
    return option != nullptr && option->get_items_expected_max() != 0;
}

// The arguments after the program's name, last first, as CLI11 parses them.
// CLI11 takes "--name=" for "--name" alone, and then the next argument for
// its value, so that "--term= --json" would reduce the term "--json". Each
// such empty value is given as an argument of its own, as "--name ''" gives
// it. The value of an option given apart, and whatever follows "--", stay as
// they are.
std::vector<std::string> reversed_arguments(const CLI::App& app, int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; i++) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        const bool long_option = arg.size() > 2 && arg.starts_with("--");
        if (long_option && arg.back() == '=' && takes_value(app, arg.substr(2, arg.size() - 3))) {
            args.emplace_back(arg.substr(0, arg.size() - 1));
            args.emplace_back();
            continue;
        }
        args.emplace_back(arg);
        if (long_option && arg.find('=') == std::string_view::npos &&
            takes_value(app, arg.substr(2)) && i + 1 < argc)
            args.emplace_back(argv[++i]);
    }
    std::reverse(args.begin(), args.end());
    return args;
}

// The edits (a byte put in, taken out, changed, or two beside each other
// swapped) that make a into b.
size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); i++)
        for (size_t j = 1; j <= b.size(); j++) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The long option nearest to the unknown `given` ("--levle=5", "-trace"),
// within two edits and fewer than half its letters; none when no option is
// that near.
std::optional<std::string> nearest_option(const CLI::App& app, std::string_view given) {
    given.remove_prefix(std::min(given.find_first_not_of('-'), given.size()));
    given = given.substr(0, given.find('='));
    std::optional<std::string> nearest;
    size_t best = std::min<size_t>(3, (given.size() + 1) / 2);
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames())
            if (const size_t d = edit_distance(given, name); d < best) {
                best = d;
                nearest = "--" + name;
            }
    return nearest;
}

// The refusal of arguments that CLI11 did not take: the first unknown
// option before any "--", or else the first argument that is no option's
// value.
std::string extras_refusal(const CLI::App& app) {
    std::vector<std::string> extras = app.remaining();
    const auto end_of_options = std::find(extras.begin(), extras.end(), "--");
    const auto option = std::find_if(extras.begin(), end_of_options, [](const std::string& arg) {
        return arg.size() > 1 && arg[0] == '-';
    });
    if (option == end_of_options) {
        extras.erase(end_of_options);
        return "unexpected argument " + ::quoted(extras.front()) +
               ": reduz takes options alone (reduz --help lists them)";
    }
    const std::optional<std::string> nearest = nearest_option(app, *option);
    return "unknown option " + ::quoted(*option) +
           (nearest ? "; did you mean " + *nearest + "?" : "") +
           " (reduz --help lists the options)";
}

// The refusal of two options that exclude each other, in the order they were
// given, with the reason of the exclusions table.
std::string exclusion_refusal(const CLI::App& app) {
    const std::vector<CLI::Option*> order = app.parse_order();
    const auto given_at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), app.get_option(name)) - order.begin();
    };
    for (const exclusion& e : exclusions)
        for (const char* excluded : e.excluded) {
            if (app.count(e.option) == 0 || app.count(excluded) == 0) continue;
            const bool option_first = given_at(e.option) < given_at(excluded);
            return std::string(option_first ? e.option : excluded) + " and " +
                   (option_first ? excluded : e.option) + " do not go together: " + e.reason;
        }
    return "options that do not go together";
}

// The option whose name CLI11's message of `e` gives first, as it opens each
// message about one option with that name.
const CLI::Option* option_named_in(const CLI::Error& e, const CLI::App& app) {
    const std::string message = e.what();
    const CLI::Option* named = nullptr;
    size_t at = std::string::npos;
    for (const CLI::Option* option : app.get_options())
        if (const size_t p = message.find(option->get_name()); p < at) {
            at = p;
            named = option;
        }
    return named;
}

// The refusal of the command line that CLI11 could not parse, in the words of
// the program, for the ParseError being handled.
std::string parse_refusal(const CLI::App& app, const values_taken& taken) {
    try {
        throw;
    } catch (const CLI::ExtrasError&) {
        return extras_refusal(app);
    } catch (const CLI::ExcludesError&) {
        return exclusion_refusal(app);
    } catch (const CLI::ParseError& e) {
        const CLI::Option* option = option_named_in(e, app);
        if (option == nullptr) return e.what();
        const std::string name = option->get_name();
        if (option->get_items_expected_max() == 0) return name + " is a flag and takes no value";
        const std::string& what = taken.at(name).what;
        if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr)
            return std::string(e.what()) + "; " + name + " takes " + what;
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr)
            return option->count() > 1 ? name + " is given more than once; it takes one " + what
                                       : name + " needs a value: " + what;
        return e.what();
    }
}

}  // namespace

parsed_command_line parse_options(int argc, char** argv) {
    parsed_command_line parsed;
    cli_options& options = parsed.options;
    CLI::App app{"Reduces a term of combinatory logic by string rewriting and times the run.",
                 "reduz"};
    option_values values;
    values_taken taken;
    define_options(app, options, values, taken);
    try {
        app.parse(reversed_arguments(app, argc, argv));
    } catch (const CLI::Success& e) {
        parsed.exit_status = app.exit(e);
        // --help and --version fail as every report does when they cannot be
        // written.
        check_written(stdout);
        return parsed;
    } catch (const CLI::ParseError&) {
        report_error(parse_refusal(app, taken));
        parsed.exit_status = exit_bad_input;
        return parsed;
    }
    if (app.count("--completion") > 0) {
        std::fputs(bash_completion(app, taken).c_str(), stdout);
        check_written(stdout);
        parsed.exit_status = exit_ok;
        return parsed;
    }
    run_plan& plan = options.plan;
    options.source = chosen_source(app);
    if (options.source == term_source::level) plan.term = family_level{values.level};
    if (options.source == term_source::text) plan.term = values.term;
    if (options.source == term_source::file) plan.term = term_text();
    plan.engine = *engine_named(values.engine);
    if (app.count("--max-steps") > 0) plan.max_steps = values.max_steps;
    if (app.count("--copies") > 0) plan.replicas = *parse_replicas(values.replicas);
    if (std::optional<std::string> refusal = refusal_of(options, values, app)) {
        report_error(*refusal);
        parsed.exit_status = exit_bad_input;
    }
    return parsed;
}

std::vector<std::string> option_names() {
    CLI::App app;
    cli_options options;
    option_values values;
    values_taken taken;
    define_options(app, options, values, taken);
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}
