// --engine and --capacity through the real executable: the limits of the
// capacity and of the levels with either engine, and the same reports from
// both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "both_engines.h"
#include "engines/fast_engine.h"
#include "level_runs.h"
#include "platform/machine.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

struct limit_case {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> engines;  // each runs the case as --engine ENGINE
    int exit_status;
    std::optional<std::string> term;  // the reported term; none: nothing on standard output
    std::string err;                  // the error message; "" for nothing on standard error
};

std::ostream& operator<<(std::ostream& out, const limit_case& c) { return out << c.name; }

const std::vector<std::string> both = {"copy", "fast"};

// T(n) peaks at 859 bytes for n = 7, at 37 for n = 1; SII(SII) is 8 bytes,
// its first step makes 14 and its 100th would make 68.
std::vector<limit_case> limit_cases() {
    const std::string memory = std::to_string(this_machine().physical_memory_bytes());
    const std::string above_memory = std::to_string(this_machine().physical_memory_bytes() + 1);
    const int64_t largest_fast = largest_fast_capacity;
    return {
        {"LargestLevelOfTheDefaultCapacity",
         {"--level", "2539", "--max-steps", "0"},
         both,
         3,
         level_text(2539),
         ""},
        {"LevelAboveTheDefaultCapacity",
         {"--level", "2540"},
         both,
         2,
         std::nullopt,
         "--level: 2540 is out of range: with a capacity of 100000000 bytes the levels run from 1 "
         "to 2539"},
        {"LevelZero",
         {"--level", "0"},
         both,
         2,
         std::nullopt,
         "--level: 0 is out of range: with a capacity of 100000000 bytes the levels run from 1 to "
         "2539"},
        {"LevelAtItsTightestCapacity", {"--level", "7", "--capacity", "860"}, both, 0, "K", ""},
        {"LevelOneByteOverTheCapacity",
         {"--level", "7", "--capacity", "859"},
         both,
         2,
         std::nullopt,
         "--level: 7 is out of range: with a capacity of 859 bytes the levels run from 1 to 6"},
        {"NoLevelFits",
         {"--level", "1", "--capacity", "37"},
         both,
         2,
         std::nullopt,
         "--level: 1 is out of range: with a capacity of 37 bytes no level fits"},
        // The copy engine's capacity is its buffers; the fast engine's
        // bounds a term's length.
        {"CapacityStop",
         {"--term", "SII(SII)", "--capacity", "64"},
         {"copy"},
         1,
         std::nullopt,
         "step 100 would make a term of 68 bytes, which does not fit the 64-byte buffer with its "
         "NUL"},
        {"CapacityStopOfTheFastEngine",
         {"--term", "SII(SII)", "--capacity", "64"},
         {"fast"},
         1,
         std::nullopt,
         "step 100 would make a term of 68 bytes, which is longer with its NUL than the 64 bytes "
         "that the fast engine's capacity allows a term"},
        {"TermThatFitsWithItsNulAndNoMore",
         {"--term", "SII(SII)", "--capacity", "9"},
         {"copy"},
         1,
         std::nullopt,
         "step 1 would make a term of 14 bytes, which does not fit the 9-byte buffer with its NUL"},
        {"TermThatFitsTheFastEngineWithItsNulAndNoMore",
         {"--term", "SII(SII)", "--capacity", "9"},
         {"fast"},
         1,
         std::nullopt,
         "step 1 would make a term of 14 bytes, which is longer with its NUL than the 9 bytes that "
         "the fast engine's capacity allows a term"},
        {"TermWithoutRoomForItsNul",
         {"--term", "SII(SII)", "--capacity", "8"},
         {"copy"},
         2,
         std::nullopt,
         "the term does not fit the 8-byte buffer with its NUL"},
        {"TermPastTheFastEngineWithItsNul",
         {"--term", "SII(SII)", "--capacity", "8"},
         {"fast"},
         2,
         std::nullopt,
         "the term is longer with its NUL than the 8 bytes that the fast engine's capacity allows "
         "a term"},
        {"BuiltInTermWithoutRoomForItsNul",
         {"--capacity", "30999"},
         {"copy"},
         2,
         std::nullopt,
         "the term does not fit the 30999-byte buffer with its NUL"},
        {"BuiltInTermPastTheFastEngineWithItsNul",
         {"--capacity", "30999"},
         {"fast"},
         2,
         std::nullopt,
         "the term is longer with its NUL than the 30999 bytes that the fast engine's capacity "
         "allows a term"},
        {"CapacityZero",
         {"--capacity", "0"},
         both,
         2,
         std::nullopt,
         "--capacity: \"0\" is out of range; --capacity takes BYTES, the length of the "
         "longest term with its NUL, from 1 to the engine's largest (1073741824 for copy "
         "and 4611686018427387902 for fast)"},
        {"CapacityNegative",
         {"--capacity", "-1"},
         both,
         2,
         std::nullopt,
         "--capacity: \"-1\" is out of range; --capacity takes BYTES, the length of the "
         "longest term with its NUL, from 1 to the engine's largest (1073741824 for copy "
         "and 4611686018427387902 for fast)"},
        {"CopyEngineAtItsLargest",
         {"--term", "SKKa", "--capacity", "1073741824"},
         {"copy"},
         0,
         "a",
         ""},
        {"CopyEngineAboveItsLargest",
         {"--term", "SKKa", "--capacity", "1073741825"},
         {"copy"},
         2,
         std::nullopt,
         "--capacity: 1073741825 is above the copy engine's largest, 1073741824 bytes (its "
         "positions are 32-bit)"},
        {"FastEngineAboveTheCopyEngines",
         {"--term", "SKKa", "--capacity", "1073741825"},
         {"fast"},
         0,
         "a",
         ""},
        {"FastEngineAsLargeAsTheMemory",
         {"--term", "SKKa", "--capacity", memory},
         {"fast"},
         0,
         "a",
         ""},
        // The fast engine's capacity bounds the length of its terms, not a
        // buffer: far past the memory, up to what the record counts.
        {"FastEngineBeyondTheMemory",
         {"--term", "SKKa", "--capacity", above_memory},
         {"fast"},
         0,
         "a",
         ""},
        {"FastEngineAtItsLargest",
         {"--term", "SKKa", "--capacity", std::to_string(largest_fast)},
         {"fast"},
         0,
         "a",
         ""},
        {"FastEngineAboveItsLargest",
         {"--term", "SKKa", "--capacity", std::to_string(largest_fast + 1)},
         {"fast"},
         2,
         std::nullopt,
         "--capacity: " + std::to_string(largest_fast + 1) +
             " is above the fast engine's largest, " + std::to_string(largest_fast) +
             " bytes (the lengths a step computes stay within 63 bits)"},
        {"FastEngineStepLimitFarPastTheMemory",
         {"--term", "YI", "--capacity", "1000000000000", "--max-steps", "10"},
         {"fast"},
         3,
         "I(YI)",
         ""},
        {"LargestCountedLevel",
         {"--level", "432930", "--capacity", "1000000000000000", "--max-steps", "0"},
         {"fast"},
         3,
         level_text(432930),
         ""},
        {"LevelPastTheLargestCounted",
         {"--level", "432931", "--capacity", "1000000000000000"},
         {"fast"},
         2,
         std::nullopt,
         "--level: 432931 is out of range: with a capacity of 1000000000000000 bytes the levels "
         "run from 1 to 432930 (the work of a larger level would pass 2^63 - 1 bytes, the most "
         "the record counts)"},
        {"LevelPastTheCapacityFarPastTheMemory",
         {"--level", "200000", "--capacity", "620002500012"},
         {"fast"},
         2,
         std::nullopt,
         "--level: 200000 is out of range: with a capacity of 620002500012 bytes the levels run "
         "from 1 to 199999"},
        {"UnknownEngine",
         {"--term", "K"},
         {"bogus"},
         2,
         std::nullopt,
         "--engine: \"bogus\" is no engine; --engine takes NAME, copy or fast"},
    };
}

class CliLimits : public testing::TestWithParam<limit_case> {};

TEST_P(CliLimits, ExitAndReportAsTheCaseSaysWithEachEngine) {
    const limit_case& c = GetParam();
    for (const std::string& engine : c.engines) {
        SCOPED_TRACE("--engine " + engine);
        const process_result r = run_reduz(with_engine(c.args, engine));
        EXPECT_EQ(r.exit_status, c.exit_status);
        if (c.term) {
            EXPECT_EQ(reported_term(r.out), *c.term) << r.out;
        } else {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.err, c.err.empty() ? "" : "reduz: error: " + c.err + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliLimits, testing::ValuesIn(limit_cases()),
                         [](const testing::TestParamInfo<limit_case>& info) {
                             return info.param.name;
                         });

struct same_report_case {
    const char* name;
    std::vector<std::string> args;  // "@PROFILE" stands for a profile file of the run
};

std::ostream& operator<<(std::ostream& out, const same_report_case& c) { return out << c.name; }

// What a run reports that does not depend on the engine: its exit status,
// standard output without the time, standard error, the profile.
struct engine_report {
    int exit_status;
    std::string out;
    std::string err;
    std::string profile;
};

// A JSON report is compared without what may differ between the engines, a
// text report without its time line.
engine_report run_with(const std::string& engine, const same_report_case& c) {
    scratch_dir dir;
    std::vector<std::string> args = with_engine(c.args, engine);
    for (std::string& a : args)
        if (a == "@PROFILE") a = dir.at("profile.csv");
    const process_result r = run_reduz(args);
    std::string out;
    if (std::find(args.begin(), args.end(), "--json") != args.end()) {
        const nlohmann::json report = nlohmann::json::parse(r.out);
        EXPECT_TRUE(report["moved_bytes"].is_number_integer()) << r.out;
        out = without_engine_figures(report).dump();
    } else {
        out = reported_term(r.out).value_or(r.out);
    }
    return {r.exit_status, out, r.err, read_file(dir.at("profile.csv"))};
}

class CliEngines : public testing::TestWithParam<same_report_case> {};

TEST_P(CliEngines, BothEnginesReportTheSameRun) {
    const engine_report copy = run_with("copy", GetParam());
    const engine_report fast = run_with("fast", GetParam());
    EXPECT_EQ(fast.exit_status, copy.exit_status);
    EXPECT_NE(copy.out, "");
    EXPECT_EQ(fast.out, copy.out);
    EXPECT_EQ(fast.err, copy.err);
    EXPECT_EQ(fast.profile, copy.profile);
}

// T(3) takes 32 steps, a quarter of them on groups within groups.
INSTANTIATE_TEST_SUITE_P(
    Options, CliEngines,
    testing::Values(same_report_case{"Trace", {"--level", "3", "--trace"}},
                    same_report_case{"Profile", {"--level", "3", "--profile", "@PROFILE"}},
                    same_report_case{"Json", {"--level", "3", "--json"}},
                    same_report_case{"MaxSteps", {"--term", "YI", "--max-steps", "5"}},
                    same_report_case{"Repeat", {"--term", "S(KI)Kab", "--repeat", "3"}}),
    [](const testing::TestParamInfo<same_report_case>& info) {
        return std::string(info.param.name);
    });

}  // namespace

namespace {

// Runs of the fast engine whose terms could never be held as text, each to
// its end or its stop, through the executable's --json report: the capacity
// bounds their length, the record counts them exactly or stops at its
// limit, and a final term too long to hold is reported as null.
struct far_case {
    const char* name;
    std::vector<std::string> args;  // each with --engine fast --json
    int exit_status;
    nlohmann::json figures;  // each must be in the report as it is here
    std::string err;         // a regular expression of standard error; "" for nothing
};

std::ostream& operator<<(std::ostream& out, const far_case& c) { return out << c.name; }

class FastFarPastTheMemory : public testing::TestWithParam<far_case> {};

TEST_P(FastFarPastTheMemory, ReportsExactFiguresOrStops) {
    const far_case& c = GetParam();
    std::vector<std::string> args = {"--engine", "fast", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const process_result r = run_reduz(args);
    EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
    if (c.err.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_TRUE(std::regex_match(r.err, std::regex("reduz: error: " + c.err + "\n"))) << r.err;
    }
    const nlohmann::json report = nlohmann::json::parse(r.out);
    for (const auto& [key, value] : c.figures.items()) {
        EXPECT_EQ(report[key], value) << key;
        // Past 2^53 a figure is still written as its exact integer.
        if (value.is_number_integer()) {
            EXPECT_NE(r.out.find("\"" + key + "\":" + value.dump() + ","), std::string::npos)
                << key;
        }
    }
}

// T(200000) peaks at 620 GB of text; YSSS grows about a quarter a step, its
// term after 190 steps 83 TB long and the work of its 251st step past
// 2^63 - 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastFarPastTheMemory,
    testing::Values(
        far_case{"LevelRunToItsEnd",
                 {"--level", "200000", "--capacity", "1000000000000"},
                 0,
                 {{"term", "K"},
                  {"stop", "done"},
                  {"check", "formulas"},
                  {"steps", 2199999},
                  {"unwraps", 999999},
                  {"initial_length", 6199999},
                  {"peak_length", 620002500012},
                  {"peak_step", 1999981},
                  {"final_length", 1},
                  {"work_bytes", 909344453322399999}},
                 ""},
        far_case{"CopiesOfALevel",
                 {"--level", "20000", "--capacity", "1000000000000", "--copies", "2"},
                 0,
                 {{"term", "K"},
                  {"copies", 2},
                  {"check", "formulas"},
                  {"peak_length", 6200250012},
                  {"work_bytes", 909444532239999}},
                 ""},
        far_case{"FinalTermThatCannotBeHeld",
                 {"--term", "YSSS", "--capacity", "1000000000000000", "--max-steps", "190"},
                 1,
                 {{"term", nullptr},
                  {"stop", "max-steps"},
                  {"steps", 190},
                  {"final_length", 83333670105865},
                  {"work_bytes", 571177472127307}},
                 "the final term has 83333670105865 bytes, whose text cannot be held: [0-9]+ "
                 "bytes of memory are available"},
        far_case{"WorkPastTheRecord",
                 {"--term", "YSSS", "--capacity", std::to_string(largest_fast_capacity)},
                 1,
                 {{"term", nullptr},
                  {"stop", "record-limit"},
                  {"steps", 250},
                  {"peak_length", 1260588422182469020},
                  {"work_bytes", 8640201583112448242}},
                 "step 251 would take its work past 2\\^63 - 1 bytes, the most the record "
                 "counts"}),
    [](const testing::TestParamInfo<far_case>& info) { return std::string(info.param.name); });

}  // namespace
