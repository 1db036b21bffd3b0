// --floor through the real executable: the run over its two floors and the
// floors' times in the JSON object and in --stats, plausible and worked out
// of the times reported, and the run itself reported as without --floor.
// Its refusals are in the table of cli_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/json_report.h"
#include "level_runs.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

using nlohmann::json;

// The kernel sets this CPU runs, as --list-kernel-sets prints them.
std::vector<std::string> sets_this_cpu_runs() {
    std::istringstream lines(run_reduz({"--list-kernel-sets"}).out);
    std::vector<std::string> sets;
    for (std::string line; std::getline(lines, line);) sets.push_back(line);
    return sets;
}

// A report without its times, and without the floors' keys.
json without_floors(json report) {
    for (const char* key :
         {"run_floor", "run_piece_floor", "floors", "runs", "min", "median", "max", "cv"})
        report.erase(key);
    return without_times(std::move(report));
}

struct floor_case {
    const char* name;
    std::vector<std::string> args;  // "@FILE" stands for a file holding file_bytes
    std::string file_bytes;
    int exit_status;
    const char* check;
};

std::ostream& operator<<(std::ostream& out, const floor_case& c) { return out << c.name; }

class CliFloor : public testing::TestWithParam<floor_case> {};

// Both ratios near 1 at a level whose steps copy kilobytes: the run does
// what its piece floor does and a little more, and no more than a few times
// what its floors do; each floor timed with the set in use and the best
// other; the rest of the report as the same run's without --floor.
TEST_P(CliFloor, ReportsPlausibleRatiosBesideTheSameRun) {
    const floor_case& c = GetParam();
    scratch_dir dir;
    std::vector<std::string> args = with_file(c.args, dir, c.file_bytes);
    args.push_back("--json");
    const process_result plain = run_reduz(args);
    args.push_back("--floor");
    const process_result r = run_reduz(args);
    ASSERT_EQ(r.exit_status, c.exit_status) << r.err;
    EXPECT_EQ(r.err, "");
    const json report = json::parse(r.out);
    EXPECT_EQ(report["format"], json_format);
    EXPECT_EQ(report["check"], c.check);
    for (const char* ratio : {"run_floor", "run_piece_floor"}) {
        EXPECT_GE(report[ratio].get<double>(), 0.9) << ratio;
        EXPECT_LE(report[ratio].get<double>(), 5.0) << ratio;
    }
    const std::vector<std::string> runnable = sets_this_cpu_runs();
    const json& floors = report["floors"];
    ASSERT_EQ(floors.size(), std::min<size_t>(2, runnable.size()));
    EXPECT_EQ(floors[0]["kernel_set"], report["context"]["kernel_set"]);
    for (const json& set : floors) {
        EXPECT_NE(std::find(runnable.begin(), runnable.end(), set["kernel_set"]), runnable.end());
        EXPECT_GT(set["whole_seconds"].get<double>(), 0);
        EXPECT_GT(set["piece_seconds"].get<double>(), 0);
    }
    if (floors.size() == 2) {
        EXPECT_NE(floors[0]["kernel_set"], floors[1]["kernel_set"]);
    }
    EXPECT_EQ(without_floors(report), without_floors(json::parse(plain.out)));
}

// T(200): 2,199 steps, up to 3 MB.
INSTANTIATE_TEST_SUITE_P(
    Plans, CliFloor,
    testing::Values(
        floor_case{"Level", {"--level", "200", "--repeat", "5"}, "", 0, "formulas"},
        floor_case{
            "TermOfOnesOwn", {"--file", "@FILE", "--repeat", "5"}, level_text(200), 0, "none"},
        floor_case{
            "CutShort", {"--level", "200", "--max-steps", "1500", "--repeat", "5"}, "", 3, "none"},
        floor_case{"Verified", {"--level", "200", "--repeat", "3", "--verify"}, "", 0, "engines"}),
    [](const testing::TestParamInfo<floor_case>& info) { return std::string(info.param.name); });

// With one round, each ratio is the run's time over the faster of its
// floors' times, as the benchmark's floor_meter works it out.
TEST(CliFloor, RatiosAreTheRunOverTheFasterFloor) {
    const process_result r = run_reduz({"--level", "100", "--warmup", "1", "--floor", "--json"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const json report = json::parse(r.out);
    double whole = 1e300, piece = 1e300;
    for (const json& set : report["floors"]) {
        whole = std::min(whole, set["whole_seconds"].get<double>());
        piece = std::min(piece, set["piece_seconds"].get<double>());
    }
    const double seconds = report["seconds"];
    EXPECT_DOUBLE_EQ(report["run_floor"].get<double>(), seconds / whole);
    EXPECT_DOUBLE_EQ(report["run_piece_floor"].get<double>(), seconds / piece);
}

struct floor_lines_case {
    const char* name;
    std::vector<std::string> args;
    bool stats;  // whether the --stats block comes before the floors' lines
};

std::ostream& operator<<(std::ostream& out, const floor_lines_case& c) { return out << c.name; }

class CliFloorLines : public testing::TestWithParam<floor_lines_case> {};

// The floors' lines end standard error, with --stats or alone: the ratios and
// their rounds, then a line a kernel set, the set in use first; standard
// output holds the text report as ever.
TEST_P(CliFloorLines, EndStandardError) {
    const floor_lines_case& c = GetParam();
    const process_result r = run_reduz(c.args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(reported_term(r.out), "K");
    std::string set_lines;
    for (size_t s = 0; s < std::min<size_t>(2, sets_this_cpu_runs().size()); s++)
        set_lines += "floors with [a-z0-9]+: whole-term [0-9.]+ s, piece [0-9.]+ s\n";
    const std::string lines =
        "floors: run/floor [0-9.]+, run/piece floor [0-9.]+, medians of 2 rounds\n" + set_lines;
    EXPECT_TRUE(std::regex_match(r.err, std::regex((c.stats ? "context: [^]*\n" : "") + lines)))
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CliFloorLines,
    testing::Values(floor_lines_case{"Alone", {"--level", "50", "--repeat", "2", "--floor"}, false},
                    floor_lines_case{"WithStats",
                                     {"--level", "50", "--repeat", "2", "--floor", "--stats"},
                                     true}),
    [](const testing::TestParamInfo<floor_lines_case>& info) {
        return std::string(info.param.name);
    });

}  // namespace
