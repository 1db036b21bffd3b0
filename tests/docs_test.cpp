// The documents against the code and the real executable: every option that
// `reduz --help` lists has a heading of its own in docs/manual.md and an
// entry in the man page, docs/reduz.1; and every value the code defines that
// a document states (limits, defaults, exit statuses, names, installed
// files, the version, the rules, the built-in run's figures) is the code's.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/json_report.h"
#include "engines/buffers.h"
#include "engines/cell_store.h"
#include "engines/cell_text.h"
#include "engines/content_cache.h"
#include "engines/engine.h"
#include "engines/fast_engine.h"
#include "engines/loop.h"
#include "measure/builtin_term.h"
#include "measure/kernel_record.h"
#include "measure/plan.h"
#include "measure/run_warnings.h"
#include "reduz_process.h"
#include "rewriting/kernels/kernel_set.h"
#include "rewriting/rule_table.h"
#if defined(__x86_64__)
#include "rewriting/kernels/entries.h"
#include "rewriting/kernels/sized/size_classes.h"
#endif

namespace {

// The long options of the help, in its order: the `--name` that opens each
// option's line ("  -h,--help  ...", "  --level N  ...").
std::vector<std::string> help_options() {
    const process_result r = run_reduz({"--help"});
    EXPECT_EQ(r.exit_status, 0);
    const std::regex line("\n  (?:-[a-z],)?(--[a-z][a-z-]*)");
    std::vector<std::string> options;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it)
        options.push_back((*it)[1]);
    return options;
}

// The option as troff writes it: every '-' escaped, as in \-\-max\-steps.
std::string troff_escaped(const std::string& option) {
    std::string escaped;
    for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

struct document_case {
    const char* name;
    const char* path;
    // Whether the document has the option where it belongs.
    bool (*has)(const std::string& text, const std::string& option);
};

std::ostream& operator<<(std::ostream& out, const document_case& c) { return out << c.name; }

class DocumentsNameEveryOption : public testing::TestWithParam<document_case> {};

TEST_P(DocumentsNameEveryOption, OfTheHelp) {
    const std::vector<std::string> options = help_options();
    // The help's own option list, so that a help the regex no longer reads
    // fails here rather than passing with nothing to check.
    ASSERT_GE(options.size(), 17u);
    const std::string text = read_file(std::string(REDUZ_SOURCE_DIR "/") + GetParam().path);
    ASSERT_FALSE(text.empty());
    for (const std::string& option : options)
        EXPECT_TRUE(GetParam().has(text, option)) << GetParam().path << " lacks " << option;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentsNameEveryOption,
    testing::Values(
        // A heading "### `--name`" or "### `--name VALUE`".
        document_case{"Manual", "docs/manual.md",
                      [](const std::string& text, const std::string& option) {
                          return std::regex_search(text, std::regex("\n### `" + option + "[ `]"));
                      }},
        // A tagged paragraph whose tag line holds the option: ".TP" then
        // ".B \-\-name", ".BI \-\-name ..." or ".BR \-h ", " \-\-help".
        document_case{"ManPage", "docs/reduz.1",
                      [](const std::string& text, const std::string& option) {
                          const std::string escaped = std::regex_replace(
                              troff_escaped(option), std::regex(R"(\\)"), R"(\\)");
                          return std::regex_search(
                              text, std::regex("\n\\.TP\n\\.B[IR]? [^\n]*" + escaped + "[ \"\n]"));
                      }}),
    [](const testing::TestParamInfo<document_case>& info) { return std::string(info.param.name); });

using values = std::vector<std::string>;

values one(int64_t value) { return {std::to_string(value)}; }

// A power of two as the documents write it: 2^30.
values power_of_two(int64_t value) {
    EXPECT_TRUE(std::has_single_bit(static_cast<uint64_t>(value))) << value;
    return {"2^" + std::to_string(std::countr_zero(static_cast<uint64_t>(value)))};
}

// The first group of pattern in text, or "" where it does not match.
std::string first_group(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match.str(1) : "";
}

const std::string& help_text() {
    static const std::string text = run_reduz({"--help"}).out;
    return text;
}

// The largest N that --max-steps takes, as its refusal of -1 gives it.
values largest_max_steps() {
    return {first_group(run_reduz({"--max-steps", "-1"}).err, "([0-9]+)\\s*$")};
}

// The largest N of an option whose help line ends "N up to LARGEST".
values help_bound(const std::string& option) {
    return {first_group(help_text(), "\\n  " + option + " N [^\\n]* N up to ([0-9]+)")};
}

values version() { return {REDUZ_VERSION}; }

values engine_names() { return {engine_name(engine_kind::copy), engine_name(engine_kind::fast)}; }

values default_engine() { return {engine_name(run_plan{}.engine)}; }

values copy_capacity() { return one(traits_of(engine_kind::copy).largest_capacity); }

values copy_capacity_power() { return power_of_two(traits_of(engine_kind::copy).largest_capacity); }

values fast_capacity() { return one(traits_of(engine_kind::fast).largest_capacity); }

values default_capacity() { return one(buffer_capacity); }

values default_level() { return one(builtin_level); }

values largest_default_level() { return one(largest_level(buffer_capacity)); }

values largest_counted() { return one(largest_counted_level); }

values largest_repeat() { return help_bound("--repeat"); }

values largest_warmup() { return help_bound("--warmup"); }

values default_warmup() { return one(run_plan{}.warmup); }

values chunk_mib() { return one(cell_store::chunk_bytes >> 20); }

values peak_of_200000() { return one(level_peak_length(200000)); }

// The files that `make install` puts below a prefix, relative to it.
values installed_files() {
    static const values files = [] {
        scratch_dir prefix;
        const process_result r =
            run_process({REDUZ_CMAKE, "--install", REDUZ_BINARY_DIR, "--prefix", prefix.path});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        values found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.path))
            if (entry.is_regular_file())
                found.push_back(std::filesystem::relative(entry.path(), prefix.path).string());
        return found;
    }();
    return files;
}

values installed_names() {
    values names;
    for (const std::string& file : installed_files())
        names.push_back(std::filesystem::path(file).filename().string());
    return names;
}

values kernel_set_names() {
    values names;
    for (const kernel_set* set : kernel_sets) names.push_back(set->name);
    return names;
}

values exit_status_numbers() {
    values numbers;
    for (const exit_status_meaning& e : exit_statuses) numbers.push_back(std::to_string(e.status));
    return numbers;
}

// Each rule as the documents give it, a term as the program reads it and
// what it becomes, the items named x, y, z, w in turn: "Sxyz | xz(yz)".
values rule_rows() {
    const std::string names = "xyzw";
    values rows;
    for (const rule_shape& rule : rule_table) {
        std::string result;
        for (const char* r = rule.result; *r != '\0'; r++)
            result += is_item_digit(*r) ? names[item_number(*r) - 1] : *r;
        rows.push_back(rule.head + names.substr(0, rule.items) + " | " + result);
    }
    return rows;
}

values rule_heads() {
    values heads;
    for (const rule_shape& rule : rule_table) heads.push_back(std::string(1, rule.head));
    return heads;
}

// The figures of the run of T(n) a document gives: its length, steps,
// unwrappings, peak length and step, and work.
values level_figures(int64_t n) {
    return {std::to_string(level_length(n)),    std::to_string(level_steps(n)),
            std::to_string(level_unwraps(n)),   std::to_string(level_peak_length(n)),
            std::to_string(level_peak_step(n)), std::to_string(level_work_bytes(n))};
}

// The warning of the cache for a copy engine's run at the default capacity
// whose longest term has peak bytes, on a machine of last_level bytes of L3.
std::string cache_warning(int64_t peak, int64_t last_level) {
    run_record rec;
    rec.peak_length = peak;
    run_context context;
    context.huge_pages = true;
    context.caches = {32 << 10, 1 << 20, last_level};
    const std::vector<std::string> warnings = run_warnings(
        rec, run_times{{1.0}}, context, traits_of(engine_kind::copy), buffer_capacity, 1);
    EXPECT_EQ(warnings.size(), 1u);
    return warnings.empty() ? "" : warnings[0];
}

// The cache warning of the documents' samples: the Intel Xeon's, with a
// 480 MiB L3.
values sample_cache_warning(int64_t peak) { return {cache_warning(peak, 480 << 20)}; }

// What the warning says to run on each L3 the README names, as "2081 | 32".
values levels_past_the_caches() {
    const std::regex run(R"(as (--level [0-9]+(?: --capacity [0-9]+)?))");
    values levels;
    for (const auto& [mib, bytes] : {std::pair<const char*, int64_t>{"32", 32 << 20},
                                     {"35.8", 36608 << 10},
                                     {"480", 480 << 20}}) {
        std::smatch match;
        const std::string warning = cache_warning(level_peak_length(builtin_level), bytes);
        EXPECT_TRUE(std::regex_search(warning, match, run)) << warning;
        levels.push_back(match.str(1) + " | " + mib);
    }
    return levels;
}

#if defined(__x86_64__)
values streaming_mib() { return one(static_cast<int64_t>(avx2_kernel_set.streams_from >> 20)); }

// Where the sized set's classes start, as "0, 4, 16, 64 and 256 KiB and 1 MiB".
values size_class_starts() {
    values kib, mib;
    for (const size_class& c : size_classes) {
        if (c.from < (size_t{1} << 20))
            kib.push_back(std::to_string(c.from >> 10));
        else
            mib.push_back(std::to_string(c.from >> 20));
    }
    const auto listed = [](const values& numbers) {
        std::string text;
        for (size_t i = 0; i < numbers.size(); i++)
            text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + numbers[i];
        return text;
    };
    return {listed(kib) + " KiB" + (mib.empty() ? "" : " and " + listed(mib) + " MiB")};
}
#endif

// A value as a document states it, made plain: troff's fonts and escaped
// hyphens undone, white space as one blank, and a number's thousands
// separators dropped.
std::string plain(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
    if (std::regex_match(text, std::regex("[0-9,]+")))
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

// A pattern whose blanks match any run of white space, as the text wraps.
std::regex wrapping(const char* pattern) {
    return std::regex(std::regex_replace(std::string(pattern), std::regex(" "), R"(\s+)"));
}

// A value that the code defines and a document states.
struct stated_value {
    const char* name;
    const char* document;  // from the source folder
    // Where the document states it, each place an alternative: the group
    // that took part in the match is the statement.
    const char* statement;
    // For a statement that lists values, each value in it, its groups
    // joined by " | "; null: the statement is the one value.
    const char* item;
    // The values where the code has them, from its constants or from the
    // executable. The document's values, every statement's, must be these.
    values (*code)();
};

std::ostream& operator<<(std::ostream& out, const stated_value& v) { return out << v.name; }

// The values every statement of the document gives.
std::set<std::string> stated_values(const stated_value& v, const std::string& text) {
    std::set<std::string> found;
    const std::regex statement = wrapping(v.statement);
    for (std::sregex_iterator it(text.begin(), text.end(), statement), end; it != end; ++it) {
        std::string stated;
        for (size_t g = 1; g < it->size() && stated.empty(); g++) stated = (*it)[g].str();
        if (v.item == nullptr) {
            found.insert(plain(stated));
            continue;
        }
        const std::regex item = wrapping(v.item);
        for (std::sregex_iterator i(stated.begin(), stated.end(), item); i != end; ++i) {
            std::string joined;
            for (size_t g = 1; g < i->size(); g++) joined += (g == 1 ? "" : " | ") + plain((*i)[g]);
            found.insert(joined);
        }
    }
    return found;
}

class DocumentsStateTheCode : public testing::TestWithParam<stated_value> {};

TEST_P(DocumentsStateTheCode, AsTheCodeHasIt) {
    const stated_value& v = GetParam();
    const std::string text = read_file(std::string(REDUZ_SOURCE_DIR "/") + v.document);
    ASSERT_FALSE(text.empty()) << v.document;
    const values code = v.code();
    EXPECT_EQ(stated_values(v, text), std::set<std::string>(code.begin(), code.end()))
        << v.document << " at " << v.statement;
}

constexpr const char* readme = "README.md";
constexpr const char* manual = "docs/manual.md";
constexpr const char* man_page = "docs/reduz.1";
constexpr const char* guide = "HACKING.md";
constexpr const char* performance = "docs/performance.md";
constexpr const char* numbers = "([0-9][0-9,]*[0-9]|[0-9])";

// Each row: the document, where it states the value, and where the code has
// it.
const stated_value stated_values_table[] = {
    // The version, once in the changelog, and in the manual's sample.
    {"ChangelogLatestVersion", "CHANGELOG.md", R"(^[\s\S]*?\n## ([0-9]+\.[0-9]+\.[0-9]+)\n)",
     nullptr, version},
    {"ManualJsonVersion", manual, R"re("version":"([^"]+)")re", nullptr, version},
    // The JSON report's format, in the manual's sample and as its latest.
    {"ManualJsonFormat", manual, R"re("format":([0-9]+)|the format is ([0-9]+))re", nullptr,
     [] { return one(json_format); }},
    // The rules and their heads.
    {"ManualRules", manual, R"(\| term \| becomes \|\n\|---\|---\|((?:\n\|[^\n]*)+))",
     R"(\n\| `([^`]+)` \| `([^`]+)` \|)", rule_rows},
    {"ManPageRules", man_page, R"(\.RS(\n[\s\S]*?)\n\.RE)", R"(\n([A-Z][a-z]*) +\\-> ([^\n]+))",
     rule_rows},
    {"ReadmeCombinators", readme, R"(the combinators ((?:`[A-Z]`(?:, | and ))*`[A-Z]`))",
     "`([A-Z])`", rule_heads},
    // The engines, their capacities and the default.
    {"ManualEngines", manual, R"(Reduces with the engine NAME: ([^.]*)\.)", "`([a-z]+)`",
     engine_names},
    {"ManPageEngines", man_page, R"(Reduce with the engine \\fINAME\\fR: ([\s\S]*?), which)",
     R"(\\fB([a-z]+)\\fR)", engine_names},
    {"ManualDefaultEngine", manual,
     R"(`([a-z]+)`, the benchmark's \(the default\)|\(`--engine ([a-z]+)`, the default\))", nullptr,
     default_engine},
    {"ManPageDefaultEngine", man_page, R"(\\fB([a-z]+)\\fR, the benchmark's \(the default\))",
     nullptr, default_engine},
    {"ManualCopyCapacity", manual, R"(it is the size of its two buffers, at most ([0-9,]+) bytes)",
     nullptr, copy_capacity},
    {"ManualCopyCapacityPower", manual,
     R"(\((2\^[0-9]+), its positions|at most (2\^[0-9]+) bytes, and both|\((2\^[0-9]+) for the copy engine\)|capacities up to (2\^[0-9]+) bytes)",
     nullptr, copy_capacity_power},
    {"ManPageCopyCapacity", man_page, R"(the size of its two buffers, at most ([0-9]+))", nullptr,
     copy_capacity},
    {"ReadmeCopyCapacity", readme, R"(its two buffers: at most (2\^[0-9]+) bytes)", nullptr,
     copy_capacity_power},
    {"ManualFastCapacity", manual,
     R"(of the run, up to ([0-9,]+) bytes|length of its terms, up to ([0-9,]+) bytes)", nullptr,
     fast_capacity},
    {"ManPageFastCapacity", man_page, R"(run's terms, up to ([0-9]+), far past)", nullptr,
     fast_capacity},
    {"ManualDefaultCapacity", manual,
     R"(Default: ([0-9,]+) bytes\. From 1 up|The default, ([0-9,]+) bytes, is the)", nullptr,
     default_capacity},
    {"ManPageDefaultCapacity", man_page, R"(Default: ([0-9]+)\.)", nullptr, default_capacity},
    {"ReadmeDefaultCapacity", readme, R"(with its NUL \(default ([0-9,]+)\))", nullptr,
     default_capacity},
    // The levels: the default, the largest at the default capacity, the
    // largest the record counts and its work.
    {"ManualDefaultLevel", manual,
     R"(Default: T\(([0-9]+)\)\.|the copy engine on T\(([0-9]+)\) at the default|reduces T\(([0-9]+)\), the benchmark)",
     nullptr, default_level},
    {"ManPageDefaultLevel", man_page, R"(Default: T\(([0-9]+)\)\.|the built-in term T\(([0-9]+)\))",
     nullptr, default_level},
    {"ReadmeDefaultLevel", readme, R"(reduces the built-in term T\(([0-9]+)\))", nullptr,
     default_level},
    {"ManualLargestLevel", manual,
     R"(([0-9,]+) at the default capacity|levels past ([0-9,]+),|capacity of 100000000 bytes the levels run from 1 to ([0-9]+))",
     nullptr, largest_default_level},
    {"ManPageLargestLevel", man_page, R"(\(([0-9]+) at the default capacity\))", nullptr,
     largest_default_level},
    {"ManualLargestCountedLevel", manual,
     R"(up to ([0-9,]+), the largest whose work|for T\(([0-9]+)\)\), or the run|levels run from 1 to ([0-9]+) \(the work of a larger)",
     nullptr, largest_counted},
    {"ManPageLargestCountedLevel", man_page, R"(at most ([0-9]+), the largest whose work)", nullptr,
     largest_counted},
    {"ManualLargestCountedWork", manual,
     R"(within 63 bits \(([0-9,]+) bytes\)|"work_bytes":([0-9]+)` for T\(432930\))", nullptr,
     [] { return one(level_work_bytes(largest_counted_level)); }},
    {"ManualLargestCountedSteps", manual, R"(its steps past (2\^[0-9]+))", nullptr,
     [] { return power_of_two(largest_counted_steps); }},
    {"ManualKernelCallBytes", manual, R"(The record holds ([0-9]+) bytes for\s+each call)", nullptr,
     [] { return one(sizeof(kernel_call)); }},
    // The options' bounds and defaults.
    {"ManualMaxSteps", manual, R"(N runs from 0 to ([0-9,]+)\.)", nullptr, largest_max_steps},
    {"ManPageMaxSteps", man_page, R"(\\fIN\\fR from 0 to ([0-9]+)\. Default: no limit)", nullptr,
     largest_max_steps},
    {"ManualLargestRepeat", manual, R"(N from 1 to ([0-9,]+) \(every time is kept\))", nullptr,
     largest_repeat},
    {"ManPageLargestRepeat", man_page, R"(\\fIN\\fR from 1 to ([0-9]+);)", nullptr, largest_repeat},
    {"ManualDefaultRepeat", manual, R"(\(every time is kept\)\. Default: ([0-9]+)\.)", nullptr,
     [] { return one(run_plan{}.repeat); }},
    {"ManualLargestWarmup", manual, R"(ones; N from 0 to ([0-9,]+)\.)", nullptr, largest_warmup},
    {"ManPageLargestWarmup", man_page, R"(\\fIN\\fR from 0 to ([0-9]+) \(default)", nullptr,
     largest_warmup},
    {"ManualDefaultWarmup", manual,
     R"(N from 0 to [0-9,]+\. Default: ([0-9]+)\.|\(`--warmup`; ([0-9]+) by default\))", nullptr,
     default_warmup},
    {"ManPageDefaultWarmup", man_page, R"(\(default ([0-9]+)\); a single run)", nullptr,
     default_warmup},
    // The exit statuses, the kernel sets and the installed files.
    {"ManualExitStatuses", manual, R"(\| status \| when \|\n\|---\|---\|((?:\n\|[^\n]*)+))",
     R"(\n\| ([0-9]) \|)", exit_status_numbers},
    {"ManPageExitStatuses", man_page, R"(\.SH EXIT STATUS((?:\n[^\n]*)*?)\n\.SH)",
     R"(\n\.B ([0-9])\n)", exit_status_numbers},
    {"ManualKernelSets", manual, R"(\| value \| the set \|\n\|---\|---\|((?:\n\|[^\n]*)+))",
     R"(\n\| `([a-z0-9]+)` \|)", kernel_set_names},
    {"ManPageKernelSets", man_page, R"(instead of the fastest this CPU runs:([^.]*)\.)",
     R"(\\fB([a-z0-9]+)\\fR)", kernel_set_names},
    {"ManPageInstalledFiles", man_page, R"(\.SH FILES((?:\n[^\n]*)*?)\n\.SH)",
     R"(\n\.I /usr/local/([^\n]+))", installed_files},
    {"ReadmeInstalledFiles", readme, R"(PREFIX=…`: installs ([\s\S]*?) under the prefix)",
     "`([^`]+)`", installed_names},
    // The fast engine's cells.
    {"ManualCellBytes", manual, R"(Its cells, ([0-9]+) bytes each|makes\) of ([0-9]+) bytes)",
     nullptr, [] { return one(sizeof(cell)); }},
    {"ManualPeakCells", manual, R"(for T\(n\), ([0-9]+n \+ [0-9]+) cells)", nullptr,
     [] {
         const int64_t slope = level_peak_cells(3) - level_peak_cells(2);
         return values{std::to_string(slope) + "n + " +
                       std::to_string(level_peak_cells(2) - 2 * slope)};
     }},
    {"GuideLongGroups", guide, R"(a group longer than ([0-9]+) bytes)", nullptr,
     [] { return one(fast_engine::near_group_bytes); }},
    {"ManualKeptContentCells", manual, R"(the ([0-9,]+) cells at most of the small groups)",
     nullptr, [] { return one(content_cache::most_cells); }},
    {"GuideCopiedContents", guide, R"(shared content of ([0-9]+) bytes or more)", nullptr,
     [] { return one(write_space::least_copied_bytes); }},
    {"ManualCellChunks", manual, R"(come in ([0-9]+) MiB chunks)", nullptr, chunk_mib},
    {"GuideCellChunks", guide,
     R"(`cell_store`, ([0-9]+) MiB chunks|the cells of a ([0-9]+) MiB chunk)", nullptr, chunk_mib},
    // The built-in run's figures, and those of larger levels.
    {"ReadmeBuiltinRun", readme, R"(the built-in term T\(1000\), ([\s\S]*?) bytes of term pass)",
     numbers,
     [] {
         const values all = level_figures(builtin_level);
         return values{all[0], all[1], all[3], all[5]};
     }},
    {"ManualBuiltinRun", manual, R"(T\(1000\) is ([\s\S]*?) bytes of term)", numbers,
     [] { return level_figures(builtin_level); }},
    {"ManPageBuiltinRun", man_page, R"(the built-in term T\(1000\), ([\s\S]*?) steps)", numbers,
     [] {
         return values{std::to_string(level_length(builtin_level)),
                       std::to_string(level_steps(builtin_level))};
     }},
    {"ManualLevel10000", manual, R"(T\(10000\) takes ([\s\S]*?) bytes of work)", numbers,
     [] {
         const values all = level_figures(10000);
         return values{all[1], all[3], all[4], all[5]};
     }},
    {"ManualLevel200000Peak", manual,
     R"(1000000000000` runs to its end, through terms of up to ([0-9,]+))", nullptr,
     peak_of_200000},
    {"ReadmeLevel200000Peak", readme, R"(T\(200000\)'s longest term has ([0-9,]+) bytes)", nullptr,
     peak_of_200000},
    // The warning of the cache, with what to run to time memory.
    {"ManualStatsCacheWarning", manual, R"(\n    warning: (the working set[^\n]*))", nullptr,
     [] { return sample_cache_warning(level_peak_length(builtin_level)); }},
    {"ManualJsonCacheWarning", manual, R"re("warnings":\["(the working set[^"]*)"\])re", nullptr,
     [] { return sample_cache_warning(level_peak_length(3)); }},
    {"ReadmeStatsCacheWarning", readme, R"(\n    warning: (the working set[^\n]*))", nullptr,
     [] { return sample_cache_warning(level_peak_length(builtin_level)); }},
    {"ReadmeLevelsPastTheCaches", readme, R"(To time memory, run a level ([\s\S]*?); or a)",
     R"(`(--level [0-9]+(?: --capacity [0-9]+)?)` on the ([0-9.]+) MiB L3)",
     levels_past_the_caches},
#if defined(__x86_64__)
    // The sized set's classes and where the AVX2 copy streams.
    {"ManualSizeClasses", manual, R"(size class \(from ([^)]*)\))", nullptr, size_class_starts},
    {"PerformanceSizeClasses", performance, R"(size class \(from ([^)]*)\))", nullptr,
     size_class_starts},
    {"ManualStreamingStores", manual, R"(streams its stores from ([0-9]+) MiB on)", nullptr,
     streaming_mib},
    {"PerformanceStreamingStores", performance, R"(streaming stores from ([0-9]+) MiB on\*\*)",
     nullptr, streaming_mib},
#endif
};

// The keys of the manual's JSON table, from the first cell of each row:
// "context.caches", or each of "`min`, `median`, `max`".
std::set<std::string> manual_json_keys() {
    const std::string text = read_file(REDUZ_SOURCE_DIR "/docs/manual.md");
    const std::string table =
        first_group(text, R"(\| key \| meaning \|\n\|---\|---\|((?:\n\|[^\n]*)+))");
    std::set<std::string> keys;
    const std::regex first_cell("\n\\| ([^|]*) \\|");
    const std::regex key("`([a-z_.]+)`");
    for (std::sregex_iterator row(table.begin(), table.end(), first_cell), end; row != end; ++row) {
        const std::string cell = (*row)[1];
        for (std::sregex_iterator k(cell.begin(), cell.end(), key); k != end; ++k)
            keys.insert((*k)[1]);
    }
    return keys;
}

// The keys of the objects that reduz --json writes, the context's as
// "context.KEY", under the options that add keys: --repeat and --copies.
std::set<std::string> written_json_keys() {
    std::set<std::string> keys;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--level", "3", "--json", "--repeat", "2"},
          {"--level", "3", "--json", "--copies", "1"},
          {"--level", "3", "--json", "--floor"}}) {
        const process_result r = run_reduz(args);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        const nlohmann::json report = nlohmann::json::parse(r.out);
        for (const auto& [name, value] : report.items()) keys.insert(name);
        for (const auto& [name, value] : report["context"].items()) keys.insert("context." + name);
    }
    return keys;
}

// Every key the report writes has its row in the manual's table, and every
// row is of a key it writes.
TEST(Documents, TheManualsJsonTableHasEveryKeyWritten) {
    const std::set<std::string> documented = manual_json_keys();
    ASSERT_FALSE(documented.empty());
    EXPECT_EQ(documented, written_json_keys());
}

// A comment that a measurement decided names its entry in the notebook as
// "docs/notebook.md, DATE, COMMIT": the notebook has a heading of that date
// and commit.
TEST(Documents, TheNotebookHasEveryEntryTheCodeNames) {
    const std::string notebook = read_file(REDUZ_SOURCE_DIR "/docs/notebook.md");
    ASSERT_FALSE(notebook.empty());
    std::vector<std::filesystem::path> sources{REDUZ_SOURCE_DIR "/CMakeLists.txt"};
    for (const char* folder : {"/src", "/bench"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(REDUZ_SOURCE_DIR + std::string(folder)))
            if (entry.is_regular_file()) sources.push_back(entry.path());
    const std::regex reference(
        R"(docs/notebook\.md, ([0-9]{4}-[0-9]{2}-[0-9]{2}), ([0-9a-f]{7,}))");
    int references = 0;
    for (const std::filesystem::path& source : sources) {
        const std::string text = read_file(source.string());
        for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
            references++;
            EXPECT_TRUE(std::regex_search(
                notebook, std::regex("\n## " + (*it)[1].str() + ", [^\n]*" + (*it)[2].str())))
                << source << " names " << (*it)[0];
        }
    }
    EXPECT_GT(references, 0);
}

INSTANTIATE_TEST_SUITE_P(Values, DocumentsStateTheCode, testing::ValuesIn(stated_values_table),
                         [](const testing::TestParamInfo<stated_value>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
