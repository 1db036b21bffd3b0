// What the reporting options write: the JSON object, the trace, the profile,
// the statistics and the progress line, checked against runs whose every
// step is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "driver/builtin_term.h"
#include "reduz_process.h"

namespace {

using nlohmann::json;

// The bytes whose numbers are the code points of a UTF-8 string, each below
// U+0100; the inverse of how the JSON writes a term.
std::string code_points_as_bytes(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); i++) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else {
            EXPECT_TRUE(lead == 0xC2 || lead == 0xC3) << "code point above U+00FF";
            bytes += static_cast<char>(((lead & 0x03) << 6) | (text[++i] & 0x3F));
        }
    }
    return bytes;
}

// Every byte but NUL and the parentheses.
std::string awkward_bytes() {
    std::string bytes;
    for (int b = 1; b < 256; b++)
        if (b != '(' && b != ')') bytes += static_cast<char>(b);
    return bytes;
}

// (K(B)y) unwraps, drops y and unwraps again, leaving the bytes B with the
// head 0x01, which has no rule.
TEST(CliJson, AnyByteOfTheTermComesBackFromValidJson) {
    const std::string inner = awkward_bytes();
    const std::string term = "(K(" + inner + ")y)";
    process_result r = run_reduz({"--term", term, "--json"});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.back(), '\n');
    json report = json::parse(r.out);  // throws on anything that is not valid JSON
    const int64_t n = static_cast<int64_t>(inner.size());
    EXPECT_EQ(code_points_as_bytes(report["term"]), inner);
    EXPECT_EQ(report["stop"], "no-rule");
    EXPECT_EQ(report["steps"], 3);
    EXPECT_EQ(report["unwraps"], 2);
    EXPECT_EQ(report["heads"], json({{"(", 2}, {"K", 1}}));
    EXPECT_EQ(report["initial_length"], n + 6);
    EXPECT_EQ(report["peak_length"], n + 6);
    EXPECT_EQ(report["peak_step"], 0);
    EXPECT_EQ(report["final_length"], n);
    EXPECT_EQ(report["work_bytes"], (n + 6) + (n + 4) + (n + 2));
    EXPECT_GT(report["seconds"].get<double>(), 0);
    EXPECT_EQ(report["version"], REDUZ_VERSION);
    EXPECT_TRUE(report["context"]["cpu"].is_string());
    EXPECT_TRUE(report["context"]["path"].is_string());
    EXPECT_TRUE(report["context"]["kernels"].is_string());
    EXPECT_TRUE(report["context"]["huge_pages"].is_boolean());
    EXPECT_FALSE(report.contains("runs"));
}

TEST(CliJson, RepeatGivesEveryTimeAndTheirRange) {
    process_result r = run_reduz({"--term", "SKKa", "--repeat", "5", "--json"});
    ASSERT_EQ(r.exit_status, 0);
    json report = json::parse(r.out);
    EXPECT_EQ(report["term"], "a");
    std::vector<double> runs = report["runs"];
    ASSERT_EQ(runs.size(), 5u);
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(report["min"], runs[0]);
    EXPECT_EQ(report["median"], runs[2]);
    EXPECT_EQ(report["max"], runs[4]);
    EXPECT_EQ(report["seconds"], runs[2]);
}

struct workload_case {
    const char* name;
    std::vector<std::string> args;  // "@FILE" stands for a file holding file_bytes
    std::string file_bytes;
    json workload;
};

std::ostream& operator<<(std::ostream& out, const workload_case& c) { return out << c.name; }

json level_workload(int n) { return {{"engine", "copy"}, {"capacity", 100000000}, {"level", n}}; }

json hashed_workload(const char* hash) {
    return {{"engine", "copy"}, {"capacity", 100000000}, {"term_hash", hash}};
}

// A level names the built-in family's term; any other term is named by the
// FNV-1a 64 hash of its initial bytes (the empty string, "a" and "foobar"
// are the hash's published values).
class CliWorkload : public testing::TestWithParam<workload_case> {};

TEST_P(CliWorkload, NamesTheTermThatRan) {
    const workload_case& c = GetParam();
    scratch_dir dir;
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "@FILE") a = dir.write("term", c.file_bytes);
    args.push_back("--json");
    process_result r = run_reduz(args);
    ASSERT_EQ(r.err, "");  // the built-in run stops at once, with status 3
    EXPECT_EQ(json::parse(r.out)["workload"], c.workload);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliWorkload,
    testing::Values(
        workload_case{"BuiltIn", {"--max-steps", "0"}, "", level_workload(1000)},
        workload_case{"Level", {"--level", "3"}, "", level_workload(3)},
        workload_case{"EmptyTerm", {"--term", ""}, "", hashed_workload("cbf29ce484222325")},
        workload_case{"OneByte", {"--term", "a"}, "", hashed_workload("af63dc4c8601ec8c")},
        workload_case{"FileWithoutItsLineEnd",
                      {"--file", "@FILE"},
                      "foobar\n",
                      hashed_workload("85944171f73967e8")},
        // The byte above 0x7F hashes as unsigned; the run overwrites the
        // initial term.
        workload_case{
            "HighByteRewritten", {"--term", "I\xff"}, "", hashed_workload("0923c907b5b86101")},
        workload_case{"Repeated",
                      {"--term", "I\xff", "--repeat", "3"},
                      "",
                      hashed_workload("0923c907b5b86101")}),
    [](const testing::TestParamInfo<workload_case>& info) { return std::string(info.param.name); });

// The run of T(n) as the family's figures give it: 11n - 1 steps, 5n - 1 of
// them unwrappings, n each of D, F, B and K and 2n of I, and the peak
// (31n^2 + 25n + 24)/2 after step 10n - 19 (T(1) peaks at 37 after step 1);
// the work, (341n^3 + 834n^2 - 164n - 3)/3 bytes, which the progress display
// takes for the whole, is 113,944,611,999 for T(1000).
class CliLevel : public testing::TestWithParam<int> {};

TEST_P(CliLevel, ReducesTheBuiltInFamily) {
    const int64_t n = GetParam();
    process_result r = run_reduz({"--level", std::to_string(n), "--json"});
    ASSERT_EQ(r.exit_status, 0);
    json report = json::parse(r.out);
    EXPECT_EQ(report["term"], "K");
    EXPECT_EQ(report["stop"], "done");
    EXPECT_EQ(report["steps"], 11 * n - 1);
    EXPECT_EQ(report["heads"],
              json({{"(", 5 * n - 1}, {"B", n}, {"D", n}, {"F", n}, {"I", 2 * n}, {"K", n}}));
    EXPECT_EQ(report["initial_length"], 31 * n - 1);
    EXPECT_EQ(report["peak_length"], n == 1 ? 37 : (31 * n * n + 25 * n + 24) / 2);
    EXPECT_EQ(report["peak_step"], n == 1 ? 1 : 10 * n - 19);
    EXPECT_EQ(report["work_bytes"], level_work_bytes(n));
}

INSTANTIATE_TEST_SUITE_P(Levels, CliLevel, testing::Values(1, 2, 3, 17, 100));

TEST(CliLevel, TheWorkFormulaGivesTheBuiltInRunsWork) {
    EXPECT_EQ(level_work_bytes(1000), 113944611999);
}

// S(KI)Kab: six steps, two of them unwrappings.
TEST(CliTrace, TraceAndProfileFollowEveryStep) {
    scratch_dir dir;
    process_result r =
        run_reduz({"--term", "S(KI)Kab", "--trace", "--profile", dir.at("profile.csv")});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err,
              "0\tS(KI)Kab\n"
              "1\t(KI)a(Ka)b\n"
              "2\tKIa(Ka)b\n"
              "3\tI(Ka)b\n"
              "4\t(Ka)b\n"
              "5\tKab\n"
              "6\ta\n");
    EXPECT_EQ(read_file(dir.at("profile.csv")),
              "step,head,length\n"
              "1,S,10\n"
              "2,(,8\n"
              "3,K,6\n"
              "4,I,5\n"
              "5,(,3\n"
              "6,K,1\n");
}

TEST(CliTrace, ATermThatTakesNoStepIsTracedAsStepZero) {
    process_result r = run_reduz({"--term", "xy", "--trace"});
    EXPECT_EQ(r.err, "0\txy\n");
}

// The readable block, line by line, for S(KI)Kab.
TEST(CliStats, GivesTheRecordAfterTheContext) {
    process_result r = run_reduz({"--term", "S(KI)Kab", "--stats"});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err.rfind("context: cpu ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nkernels: copy: "), std::string::npos) << r.err;
    for (const char* line :
         {"\nstop: done\n", "\nsteps: 6\n", "\nunwraps: 2\n", "\nheads: ( 2 I 1 K 2 S 1\n",
          "\ninitial length: 8 bytes\n", "\npeak length: 10 bytes after step 1\n",
          "\nfinal length: 1 bytes\n", "\nwork: 40 bytes\n", "\ntime: ", "\nrate: "})
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
}

TEST(CliStats, RepeatListsEveryTime) {
    process_result r = run_reduz({"--term", "SKKa", "--repeat", "3", "--stats"});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\ntime: median [0-9.]+ s, min [0-9.]+ s, "
                                                    "max [0-9.]+ s over 3 runs\n")))
        << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\nruns:( [0-9]+\\.[0-9]{6}){3}\n"))) << r.err;
}

// The line ends on the final figures; a run of T(n) knows its total.
TEST(CliProgress, EndsOnTheFinalFigures) {
    process_result level = run_reduz({"--level", "3", "--progress"});
    EXPECT_TRUE(
        std::regex_search(level.err, std::regex("\rstep 32 of 32 \\(100\\.0 %\\), length 1, "
                                                "[0-9]+\\.[0-9] s *\n$")))
        << level.err;
    process_result term = run_reduz({"--term", "S(KI)Kab", "--progress"});
    EXPECT_TRUE(
        std::regex_search(term.err, std::regex("\rstep 6, length 1, [0-9]+\\.[0-9] s *\n$")))
        << term.err;
}

}  // namespace
