// --sweep through the real executable: a row of exact figures per level with
// either engine, the JSON array of what --level n --json writes, a --stats
// block per level, and the refusals of a bad list and of the options it
// excludes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "both_engines.h"
#include "measure/builtin_term.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

// The fields of each line of a CSV, header included.
std::vector<std::vector<std::string>> csv_lines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    // A line end closes a line and opens none, so text that ends in a newline yields no empty last
    // row, and the size of the result is the header plus the data rows.
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream fields_in(line);
        // Fields are cut at every comma, with no quoting. An empty last field is dropped: "1,2,"
        // gives two fields, so the row's count of five fails when the last figure is blank.
        for (std::string field; std::getline(fields_in, field, ',');) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// The copies here must agree with --copies in args: they only scale the work expected behind the
// rate, and the command line is not built from them.
struct rows_case {
    const char* name;
    std::vector<std::string> args;
    std::vector<int> levels;  // the rows' levels, in order
    int copies = 1;           // the runs of each level at once
};

// GoogleTest prints a parameter through this operator when a case fails, which shows the case's
// name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const rows_case& c) { return out << c.name; }

class CliSweepRows : public testing::TestWithParam<rows_case> {};

// Each row: the level, its peak and work by the formulas, a time, and the
// work over that time.
TEST_P(CliSweepRows, OneRowALevelWithItsFigures) {
    const rows_case& c = GetParam();
    // An ASSERT in the lambda returns from the lambda alone, not from the test body, so it ends
    // the checks of this one engine.
    for_both_engines([&](const std::string& engine) {
        const process_result r = run_reduz(with_engine(c.args, engine));
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        const std::vector<std::vector<std::string>> lines = csv_lines(r.out);
        // The loop below reads lines[i + 1] for each level, so a wrong number of rows has to stop
        // here.
        ASSERT_EQ(lines.size(), c.levels.size() + 1) << r.out;
        // The outer parentheses keep the commas of the braced list from being taken as separate
        // macro arguments.
        EXPECT_EQ(lines[0], (std::vector<std::string>{"level", "peak_length", "work_bytes",
                                                      "seconds", "bytes_per_second"}));
        for (size_t i = 0; i < c.levels.size(); i++) {
            const std::vector<std::string>& row = lines[i + 1];
            const int n = c.levels[i];
            ASSERT_EQ(row.size(), 5u) << r.out;
            EXPECT_EQ(row[0], std::to_string(n));
            EXPECT_EQ(row[1], std::to_string(level_peak_length(n)));
            // The work is that of one run even with copies; only the rate counts them all.
            EXPECT_EQ(row[2], std::to_string(level_work_bytes(n)));
            const double seconds = std::strtod(row[3].c_str(), nullptr);
            // strtod gives 0 for text that is not a number, so this also stops a malformed time.
            ASSERT_GT(seconds, 0) << r.out;
            const double rate = std::strtod(row[4].c_str(), nullptr) * seconds;
            // Rate times seconds gives back the work of the whole set: with two copies, twice the
            // row's work_bytes. Both factors are read from decimal text, hence a relative
            // tolerance of one in a thousand instead of equality.
            EXPECT_NEAR(rate / static_cast<double>(c.copies * level_work_bytes(n)), 1.0, 1e-3)
                << r.out;
        }
    });
}

// The list 7,2 must come out unsorted, and 5-7:2 steps from 5 to 7 without 6. A capacity of 860 is
// the least that admits level 7, as the refusal at 859 below shows. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, CliSweepRows,
    testing::Values(
        rows_case{"LevelsAndARange", {"--sweep", "1-3,10"}, {1, 2, 3, 10}},
        rows_case{"InTheListsOrderWithRepeat", {"--sweep", "7,2", "--repeat", "3"}, {7, 2}},
        // T(7) peaks at 859 bytes.
        rows_case{
            "UpToTheCapacitysLargestLevel", {"--sweep", "5-7:2", "--capacity", "860"}, {5, 7}},
        // The rate is the copies' work over the set's time.
        rows_case{"WithCopies", {"--sweep", "2,5", "--copies", "2", "--repeat", "2"}, {2, 5}, 2}),
    [](const testing::TestParamInfo<rows_case>& info) { return std::string(info.param.name); });

TEST(CliSweep, JsonIsTheArrayOfTheLevelsReportsOnOneLine) {
    const std::vector<std::string> copies = {"--copies", "2"};
    for_both_engines([&](const std::string& engine) {
        // The first element spells out its type so that the braces deduce a list of argument
        // vectors; the empty one is the sweep without copies.
        for (const std::vector<std::string>& extra : {std::vector<std::string>{}, copies}) {
            SCOPED_TRACE(extra.empty() ? "" : "--copies 2");
            std::vector<std::string> args = with_engine({"--sweep", "4,2", "--json"}, engine);
            args.insert(args.end(), extra.begin(), extra.end());
            const process_result r = run_reduz(args);
            EXPECT_EQ(r.exit_status, 0);
            EXPECT_EQ(r.err, "");
            // The first newline is also the last byte, so the array takes exactly one line.
            ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
            const nlohmann::json levels = nlohmann::json::parse(r.out);
            ASSERT_TRUE(levels.is_array());
            ASSERT_EQ(levels.size(), 2u);
            for (size_t i = 0; i < 2; i++) {
                // The same order as the list 4,2: a sweep that sorted its levels would be compared
                // with the wrong single run.
                const std::string n = std::to_string(i == 0 ? 4 : 2);
                std::vector<std::string> single_args =
                    with_engine({"--level", n, "--json"}, engine);
                single_args.insert(single_args.end(), extra.begin(), extra.end());
                const process_result single = run_reduz(single_args);
                // The sweep and the single run are timed separately, so their reports can agree
                // only once the times are taken out.
                EXPECT_EQ(without_times(levels[i]),
                          without_times(nlohmann::json::parse(single.out)));
            }
        }
    });
}

// The args must include --json, since the test parses standard output; check is expected both in
// each JSON report and in each block of --stats.
struct stats_case {
    const char* name;
    std::vector<std::string> args;
    const char* check;
};

std::ostream& operator<<(std::ostream& out, const stats_case& c) { return out << c.name; }

class CliSweepStats : public testing::TestWithParam<stats_case> {};

TEST_P(CliSweepStats, EachLevelHasItsBlockAndCheck) {
    const stats_case& c = GetParam();
    const process_result r = run_reduz(c.args);
    EXPECT_EQ(r.exit_status, 0);
    const nlohmann::json levels = nlohmann::json::parse(r.out);
    ASSERT_EQ(levels.size(), 2u);
    // The blocks in the levels' order, T(2) taking 21 steps and T(3) 32.
    size_t at = 0;
    for (const nlohmann::json& level : levels) {
        EXPECT_EQ(level["check"], c.check);
        const std::string block = "\ncheck: " + std::string(c.check) +
                                  "\nsteps: " + std::to_string(level["steps"].get<int>()) + "\n";
        // The search resumes at the previous match, which enforces the order. It cannot find the
        // same block twice, because the step counts differ: "steps: 21" for T(2), then "steps: 32"
        // for T(3).
        at = r.err.find(block, at);
        ASSERT_NE(at, std::string::npos) << r.err;
    }
    int blocks = 0;
    // Each pass moves one byte beyond the last match, so the search advances until npos. The count
    // catches a surplus block, which the ordered search above would pass over.
    for (size_t engine = 0; (engine = r.err.find("\nengine: ", engine)) != std::string::npos;
         engine++)
        blocks++;
    EXPECT_EQ(blocks, 2) << r.err;
}

// With --verify the check named changes from the formulas to the engines, whichever engine is
// chosen and also with copies.
INSTANTIATE_TEST_SUITE_P(
    Checks, CliSweepStats,
    testing::Values(
        stats_case{"Formulas", {"--sweep", "2,3", "--json", "--stats"}, "formulas"},
        stats_case{
            "EnginesWithVerify", {"--sweep", "2,3", "--json", "--stats", "--verify"}, "engines"},
        stats_case{"EnginesWithVerifyOfTheFastEngine",
                   {"--sweep", "2,3", "--json", "--stats", "--verify", "--engine", "fast"},
                   "engines"},
        stats_case{"EnginesWithVerifyOfCopies",
                   {"--sweep", "2,3", "--json", "--stats", "--verify", "--copies", "2"},
                   "engines"}),
    [](const testing::TestParamInfo<stats_case>& info) { return std::string(info.param.name); });

// err is the message alone; the test adds the program's prefix and the line end, and compares the
// whole of standard error.
struct refusal_case {
    const char* name;
    std::vector<std::string> args;
    const char* err;
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class CliSweepRefusals : public testing::TestWithParam<refusal_case> {};

TEST_P(CliSweepRefusals, RefusedBeforeAnythingRuns) {
    const refusal_case& c = GetParam();
    const process_result r = run_reduz(c.args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "reduz: error: " + std::string(c.err) + "\n");
}

// A bad item is quoted by itself, not with its list: "2,x" names only x. The escape byte goes in
// raw and must come back as the four printable characters \x1b, so that the message cannot drive a
// terminal. At 859 bytes the capacity is one short of what level 7 needs, which leaves 6 as the
// largest.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSweepRefusals,
    testing::Values(
        refusal_case{"EmptyList", {"--sweep", ""}, "--sweep: the list of levels is empty"},
        refusal_case{"NotANumber",
                     {"--sweep", "2,x"},
                     "--sweep: \"x\" is not a level, a range A-B or a range A-B:STEP"},
        refusal_case{"ItemWithControlBytes",
                     {"--sweep", "2,\x1b[2J"},
                     "--sweep: \"\\x1b[2J\" is not a level, a range A-B or a range A-B:STEP"},
        refusal_case{
            "RangeBackwards", {"--sweep", "9-3"}, "--sweep: the range \"9-3\" runs backwards"},
        refusal_case{"LevelOutOfRange",
                     {"--sweep", "1,7", "--capacity", "859"},
                     "--sweep: level 7 is out of range: with a capacity of 859 bytes the levels "
                     "run from 1 to 6"},
        refusal_case{
            "WithLevel",
            {"--sweep", "2", "--level", "3"},
            "--sweep and --level do not go together: the sweep runs the levels of its list"},
        refusal_case{
            "WithTerm",
            {"--sweep", "2", "--term", "K"},
            "--sweep and --term do not go together: the sweep runs the levels of its list"},
        refusal_case{
            "WithFile",
            {"--sweep", "2", "--file", "-"},
            "--sweep and --file do not go together: the sweep runs the levels of its list"},
        refusal_case{"WithTrace",
                     {"--sweep", "2", "--trace"},
                     "--sweep and --trace do not go together: they would be timed with the runs"},
        refusal_case{"WithProfile",
                     {"--sweep", "2", "--profile", "/nonexistent/p.csv"},
                     "--sweep and --profile do not go together: they would be timed with the runs"},
        refusal_case{
            "WithMaxSteps",
            {"--sweep", "2", "--max-steps", "5"},
            "--sweep and --max-steps do not go together: a level cut short is not its run"}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

// A list of more levels than a sweep runs is counted before its levels are
// written out, which took 1.7 GB and then ran for ever, and refused at once:
// well within a limit of 10 s of CPU time.
TEST(CliSweep, AListOfMoreThanAMillionLevelsIsRefusedAtOnce) {
    // The first range is already in the list, so the loop adds 999 more: 1000 times 432930 is the
    // 432930000 of the message. Levels named repeatedly count each time.
    std::string list = "1-432930";
    for (int i = 1; i < 1000; i++) list += ",1-432930";
    // The capacity bounds the levels that a sweep accepts, so it is made huge here: the list
    // should fail by its count and not by a level out of range.
    const process_result r = run_reduz_limited(
        "-t 10", {"--engine", "fast", "--capacity", "1000000000000000", "--sweep", list});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "reduz: error: --sweep: the list names 432930000 levels, more than the 1000000 a "
              "sweep runs\n");
}

}  // namespace
