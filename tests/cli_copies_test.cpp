// --copies through the real executable: the copies of a run agree and are
// reported once, with each copy's time, with either engine; and every number
// of copies that cannot run is refused before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "both_engines.h"
#include "engines/fast_engine.h"
#include "measure/builtin_term.h"
#include "platform/machine.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

using nlohmann::json;

const int cpus = static_cast<int>(this_machine().cpus_available().size());

struct copies_case {
    const char* name;
    std::vector<std::string> args;  // each run with --engine copy and --engine fast
    int copies;                     // what --copies in args comes to
    size_t sets;                    // what --repeat in args comes to
    std::string term;               // the final term
    int exit_status;
    const char* check;
};

std::ostream& operator<<(std::ostream& out, const copies_case& c) { return out << c.name; }

class CliCopies : public testing::TestWithParam<copies_case> {};

// The text report gives the term once; --json the copies and their times,
// the set's time the last copy's (or, with --repeat, the median of the
// sets'); --stats a line of the copies' times.
TEST_P(CliCopies, TheCopiesAgreeAndAreReportedOnce) {
    const copies_case& c = GetParam();
    for_both_engines([&](const std::string& engine) {
        std::vector<std::string> args = with_engine(c.args, engine);
        const process_result text = run_reduz(args);
        EXPECT_EQ(text.exit_status, c.exit_status);
        EXPECT_EQ(reported_term(text.out), c.term) << text.out;
        EXPECT_EQ(text.err, "");

        args.push_back("--json");
        const process_result r = run_reduz(args);
        ASSERT_EQ(r.exit_status, c.exit_status) << r.err;
        const json report = json::parse(r.out);
        EXPECT_EQ(report["term"], c.term);
        EXPECT_EQ(report["check"], c.check);
        EXPECT_EQ(report["copies"], c.copies);
        const std::vector<double> copy_seconds = report["copy_seconds"];
        ASSERT_EQ(copy_seconds.size(), static_cast<size_t>(c.copies));
        const double seconds = report["seconds"];
        if (c.sets == 1) {
            EXPECT_EQ(seconds, *std::max_element(copy_seconds.begin(), copy_seconds.end()));
        } else {
            EXPECT_EQ(report["runs"].size(), c.sets);
            EXPECT_EQ(seconds, report["median"]);
        }
        EXPECT_DOUBLE_EQ(report["bytes_per_second"].get<double>(),
                         c.copies * report["work_bytes"].get<double>() / seconds);

        args.back() = "--stats";
        const process_result stats = run_reduz(args);
        EXPECT_TRUE(std::regex_search(
            stats.err, std::regex("\ncopies: " + std::to_string(c.copies) +
                                  ", each min [0-9.]+ s, median [0-9.]+ s, max [0-9.]+ s\n")))
            << stats.err;
    });
}

// A level counts its peak, not the capacity: 16 copies of 2 GiB would not
// fit this machine. YI never stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliCopies,
    testing::Values(
        copies_case{"Term",
                    {"--term", "S(KI)Kab", "--capacity", "4096", "--copies", "2"},
                    2,
                    1,
                    "a",
                    0,
                    "none"},
        copies_case{"Level", {"--level", "20", "--copies", "2"}, 2, 1, "K", 0, "formulas"},
        copies_case{"AllCpus",
                    {"--level", "20", "--capacity", "1073741824", "--copies", "all"},
                    cpus,
                    1,
                    "K",
                    0,
                    "formulas"},
        copies_case{
            "Repeat", {"--level", "3", "--copies", "2", "--repeat", "3"}, 2, 3, "K", 0, "formulas"},
        copies_case{"StepLimit",
                    {"--term", "YI", "--max-steps", "5", "--capacity", "4096", "--copies", "1"},
                    1,
                    1,
                    "(YI)",
                    3,
                    "none"}),
    [](const testing::TestParamInfo<copies_case>& info) { return std::string(info.param.name); });

struct refusal_case {
    const char* name;
    std::vector<std::string> args;
    int exit_status;
    std::string err;  // a regular expression of the message after "reduz: error: "
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class CliCopiesRefused : public testing::TestWithParam<refusal_case> {};

TEST_P(CliCopiesRefused, NothingRuns) {
    const refusal_case& c = GetParam();
    const process_result r = run_reduz(c.args);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_match(r.err, std::regex("reduz: error: " + c.err + "\n"))) << r.err;
}

std::string not_copies(const std::string& text) {
    return "--copies: \"" + text +
           "\" is no number of copies; --copies takes N\\|all, a number "
           "of copies from 1 to " +
           std::to_string(cpus) + " \\(the CPUs this process may use\\), or all, one a CPU";
}

// The largest level of the built-in family whose longest term and its NUL
// take at most `bytes`.
int largest_level_within(int64_t bytes) {
    int n = 1;
    while (level_peak_length(n + 1) + 1 <= bytes) n++;
    return n;
}

// Two copies of a fast run of a term, whose cells at most one a byte of its
// capacity and those of the contents its cache keeps, 32 bytes each, and its
// final text of at most the capacity, beside the initial text of at most the
// capacity that they share, take more than the memory available, where one
// would fit; with a capacity of 2 * 10^17 each copy's is
// 6,600,000,000,000,491,488 bytes, the two's past 2^63 - 1, and with the
// largest capacity each one's past it. A sweep's buffers are
// sized by its largest level, wherever it stands in the list: the copy
// engine's, at its largest capacity, as many copies as exceed the memory
// available by a quarter (it is read again when the program runs, and other
// processes come and go), where this machine has the CPUs for them.
std::vector<refusal_case> refusal_cases() {
    const int64_t available = available_memory_bytes();
    const int64_t capacity = available / 34 / 4 * 3;
    const int64_t each = (capacity - 1 + content_cache::most_cells) * 32 + capacity;
    const int swept = largest_level_within(int64_t{1} << 30);
    const int64_t swept_bytes = 2 * (level_peak_length(swept) + 1);
    const int64_t swept_copies = available / 4 * 5 / swept_bytes + 1;
    std::vector<refusal_case> cases = {
        {"Zero", {"--copies", "0"}, 2, not_copies("0")},
        {"Negative", {"--copies", "-1"}, 2, not_copies("-1")},
        {"NotANumber", {"--copies", "x"}, 2, not_copies("x")},
        {"MoreThanTheCpus",
         {"--copies", std::to_string(cpus + 1)},
         2,
         not_copies(std::to_string(cpus + 1))},
        {"MoreThanTheMemory",
         {"--engine", "fast", "--term", "K", "--capacity", std::to_string(capacity), "--copies",
          "2"},
         2,
         "--copies: 2 copies touch " + std::to_string(2 * each + capacity) + " bytes, " +
             std::to_string(each) + " each beside the " + std::to_string(capacity) +
             " bytes of the text they share, and [0-9]+ bytes of memory are available"},
        {"BothPast63Bits",
         {"--engine", "fast", "--term", "K", "--capacity", "200000000000000000", "--copies", "2"},
         2,
         "--copies: 2 copies touch more than 2\\^63 - 1 bytes, 6600000000000491488 each beside "
         "the 200000000000000000 bytes of the text they share, and [0-9]+ bytes of memory are "
         "available"},
        {"EachPast63Bits",
         {"--engine", "fast", "--term", "K", "--capacity", std::to_string(largest_fast_capacity),
          "--copies", "2"},
         2,
         "--copies: 2 copies touch more than 2\\^63 - 1 bytes, each more than 2\\^63 - 1 beside "
         "the " +
             std::to_string(largest_fast_capacity) +
             " bytes of the text they share, and [0-9]+ bytes of memory are available"},
        {"WithTrace",
         {"--copies", "2", "--trace"},
         2,
         "--copies and --trace do not go together: they would be timed with the runs"},
        {"WithProfile",
         {"--copies", "2", "--profile", "p.csv"},
         2,
         "--copies and --profile do not go together: they would be timed with the runs"},
        // Not a refusal: every copy reaches the capacity at the same step.
        {"CapacityStop",
         {"--term", "DYSI(YS)", "--capacity", "4096", "--copies", "2"},
         1,
         "step 37 would make a term of 6189 bytes, which does not fit the 4096-byte buffer with "
         "its NUL"},
    };
    if (swept_copies <= cpus)
        cases.push_back(
            {"SweepMoreThanTheMemory",
             {"--engine", "copy", "--sweep", "2," + std::to_string(swept) + ",3", "--capacity",
              std::to_string(int64_t{1} << 30), "--copies", std::to_string(swept_copies)},
             2,
             "--copies: " + std::to_string(swept_copies) + " copies touch " +
                 std::to_string(swept_copies * swept_bytes + level_length(swept) + 1) + " bytes, " +
                 std::to_string(swept_bytes) + " each beside the " +
                 std::to_string(level_length(swept) + 1) +
                 " bytes of the text they share, and [0-9]+ bytes of memory are available"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCopiesRefused, testing::ValuesIn(refusal_cases()),
                         [](const testing::TestParamInfo<refusal_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
