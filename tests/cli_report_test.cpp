// What the reporting options write: the JSON object, the trace, the profile,
// the statistics and the progress line, checked against runs whose every
// step is known.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "cli/json_report.h"
#include "measure/builtin_term.h"
#include "measure/context.h"
#include "platform/clock.h"
#include "platform/machine.h"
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
    // The tab, the first byte that does not look like an atom, is warned of.
    EXPECT_EQ(r.err,
              "reduz: warning: the term holds a tab at offset 11: it is an atom, like any other "
              "byte\n");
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
    // The copy engine writes or moves each new term and its NUL.
    EXPECT_EQ(report["moved_bytes"], (n + 5) + (n + 3) + (n + 1));
    EXPECT_GT(report["seconds"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(report["bytes_per_second"].get<double>(),
                     report["work_bytes"].get<double>() / report["seconds"].get<double>());
    EXPECT_EQ(report["version"], REDUZ_VERSION);
    EXPECT_TRUE(report["context"]["kernels"].is_string());
    EXPECT_FALSE(report.contains("runs"));
    EXPECT_FALSE(report.contains("cv"));
}

struct document_case {
    const char* name;
    std::vector<std::string> args;  // besides --json; "@FILE" stands for a file of file_bytes
    std::string file_bytes = "";
};

std::ostream& operator<<(std::ostream& out, const document_case& c) { return out << c.name; }

// (K(B)y) with B a few hundred KiB of atoms, groups and the bytes that JSON
// escapes or encodes in two: longer than any block the term goes out in.
std::string large_awkward_term() {
    std::string inner;
    for (int i = 0; i < 20000; i++) inner += "SKI(ab)c\"\\\x01\n\xe9\x7f" + std::to_string(i);
    return "(K(" + inner + ")y)";
}

class CliJsonDocument : public testing::TestWithParam<document_case> {};

// The object is written in pieces, the term streamed between them: the
// document must be byte for byte the one nlohmann::json writes for what it
// holds, compact, with the keys in their order, and end in a newline.
TEST_P(CliJsonDocument, IsWhatNlohmannWritesForIt) {
    const document_case& c = GetParam();
    scratch_dir dir;
    std::vector<std::string> args = with_file(c.args, dir, c.file_bytes);
    args.push_back("--json");
    const process_result r = run_reduz(args);
    ASSERT_EQ(r.out.back(), '\n');
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(report.dump(-1, ' ', false) + "\n", r.out);
    EXPECT_EQ(report.begin().key(), "format");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliJsonDocument,
    testing::Values(document_case{"Small", {"--term", "SKKa"}},
                    document_case{"AwkwardBytes", {"--term", "(K(" + awkward_bytes() + ")y)"}},
                    document_case{"AwkwardBytesFast",
                                  {"--term", "(K(" + awkward_bytes() + ")y)", "--engine", "fast"}},
                    document_case{"EmptyTerm", {"--term", ""}},
                    document_case{"StoppedShort", {"--level", "3", "--max-steps", "10"}},
                    document_case{"LargeTerm", {"--file", "@FILE"}, large_awkward_term()},
                    document_case{"LargeTermFast",
                                  {"--file", "@FILE", "--engine", "fast"},
                                  large_awkward_term()},
                    document_case{"Repeated", {"--level", "3", "--repeat", "3"}},
                    document_case{"Copies", {"--level", "3", "--copies", "2"}}),
    [](const testing::TestParamInfo<document_case>& info) { return std::string(info.param.name); });

// Where it ran, as far as this machine tells: the caches that it names grow
// from level to level.
TEST(CliJson, ContextNamesTheMachine) {
    process_result r = run_reduz({"--term", "SKKa", "--json"});
    ASSERT_EQ(r.exit_status, 0);
    const json context = json::parse(r.out)["context"];
    EXPECT_TRUE(context["cpu"].is_string());
    EXPECT_TRUE(context["kernel_set"].is_string());
    EXPECT_TRUE(context["huge_pages"].is_boolean());
    const int64_t l1d = context["caches"]["l1d"], l2 = context["caches"]["l2"],
                  l3 = context["caches"]["l3"];
    if (l2 > 0) {
        EXPECT_GT(l2, l1d);
    }
    if (l3 > 0) {
        EXPECT_GT(l3, l2);
    }
    EXPECT_GT(context["memory_bytes"].get<int64_t>(), 0);
    // "unknown" only where the system has no huge page mode at all.
    const std::string thp = context["thp"];
    EXPECT_TRUE(thp == "always" || thp == "madvise" || thp == "never" || thp == "unknown") << thp;
    EXPECT_NE(context["kernel"].get<std::string>(), "");
    EXPECT_TRUE(context["governor"].is_string());
    EXPECT_NE(context["compiler"].get<std::string>().find("-Wall"), std::string::npos);
    ASSERT_TRUE(context["warnings"].is_array());
    for (const json& warning : context["warnings"]) EXPECT_TRUE(warning.is_string());
}

// Every way of measuring gives the date its first timed run or set started,
// in UTC whatever the zone, within the life of the process.
TEST(CliJson, TheDateIsWhenTheRunStartedInUtc) {
    const std::regex iso_8601("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--term", "SKKa"},
          {"--term", "SKKa", "--repeat", "3", "--warmup", "1"},
          {"--level", "3", "--copies", "2"},
          {"--sweep", "2,3"},
          {"--sweep", "2,3", "--copies", "2"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        std::vector<std::string> json_args = args;
        json_args.push_back("--json");
        const std::string before = utc_date(std::chrono::system_clock::now());
        const process_result r = run_reduz(json_args, "", {"TZ=XST-9"});
        const std::string after = utc_date(std::chrono::system_clock::now());
        ASSERT_EQ(r.exit_status, 0) << r.err;
        json reports = json::parse(r.out);
        if (!reports.is_array()) reports = json::array({reports});
        for (const json& report : reports) {
            const std::string date = report["context"]["date"];
            EXPECT_TRUE(std::regex_match(date, iso_8601)) << date;
            EXPECT_LE(before, date);
            EXPECT_LE(date, after);
        }
    }
}

// The CPUs are those the process may use, not the machine's: reduz started
// on the last of them alone names that one, in the JSON and in --stats.
TEST(CliJson, TheCpusAreThoseTheProcessMayUse) {
    const std::vector<int> cpus = this_machine().cpus_available();
    const json context = json::parse(run_reduz({"--term", "SKKa", "--json"}).out)["context"];
    EXPECT_EQ(context["cpus"], cpus.size());
    EXPECT_EQ(context["cpu_list"], cpu_ranges(cpus));
    cpu_set_t allowed, last;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    CPU_ZERO(&last);
    CPU_SET(cpus.back(), &last);
    ASSERT_EQ(sched_setaffinity(0, sizeof last, &last), 0);
    const process_result r = run_reduz({"--term", "SKKa", "--json", "--stats"});
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string cpu = std::to_string(cpus.back());
    EXPECT_EQ(json::parse(r.out)["context"]["cpus"], 1);
    EXPECT_EQ(json::parse(r.out)["context"]["cpu_list"], cpu);
    EXPECT_NE(r.err.find("\nmachine: cpus 1 (" + cpu + "), "), std::string::npos) << r.err;
}

// The format of the report, and the load average as reduz started, which is
// warned of when it is 1 or more, whatever it is now.
TEST(CliJson, GivesItsFormatAndTheLoadWithItsWarning) {
    const json report = json::parse(run_reduz({"--term", "SKKa", "--json"}).out);
    EXPECT_EQ(report["format"], json_format);
    const json& context = report["context"];
    const auto warned = std::any_of(
        context["warnings"].begin(), context["warnings"].end(), [](const json& warning) {
            return warning.get<std::string>().rfind("the load average was ", 0) == 0;
        });
    if (context["load_average"].is_null()) {
        EXPECT_FALSE(warned);
    } else {
        const double load = context["load_average"];
        EXPECT_GE(load, 0);
        EXPECT_EQ(warned, load >= 1) << load;
    }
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
    double mean = 0, squares = 0;
    for (double t : runs) mean += t / 5;
    for (double t : runs) squares += (t - mean) * (t - mean);
    EXPECT_NEAR(report["cv"].get<double>(), std::sqrt(squares / 4) / mean, 1e-9);
}

// The untimed runs are counted in the report, not among its times; a bad
// count is refused before anything runs.
TEST(CliJson, WarmupRunsAreReportedAndUntimed) {
    struct warmup_case {
        std::vector<std::string> args;
        int warmup;
        size_t timed;  // the times the report lists; 1 for a single run, which lists none
        const char* term;
    };
    for (const warmup_case& c :
         {warmup_case{{"--level", "3"}, 0, 1, "K"},
          warmup_case{{"--level", "3", "--warmup", "2"}, 2, 1, "K"},
          warmup_case{{"--term", "SKKa", "--warmup", "3", "--repeat", "4"}, 3, 4, "a"},
          warmup_case{{"--level", "3", "--warmup", "1", "--copies", "2"}, 1, 1, "K"},
          warmup_case{{"--sweep", "2,3", "--warmup", "1"}, 1, 1, "K"}}) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        process_result r = run_reduz(args);
        ASSERT_EQ(r.exit_status, 0) << testing::PrintToString(c.args) << r.err;
        json reports = json::parse(r.out);
        if (!reports.is_array()) reports = json::array({reports});
        for (const json& report : reports) {
            EXPECT_EQ(report["warmup"], c.warmup) << testing::PrintToString(c.args);
            EXPECT_EQ(report.contains("runs") ? report["runs"].size() : 1u, c.timed);
            EXPECT_EQ(report["term"], c.term) << testing::PrintToString(c.args);
        }
    }
    for (const char* bad : {"-1", "1000001", "x"})
        EXPECT_EQ(run_reduz({"--level", "3", "--warmup", bad}).exit_status, 2) << bad;
}

struct workload_case {
    const char* name;
    std::vector<std::string> args;  // "@FILE" stands for a file holding file_bytes
    std::string file_bytes;
    json workload;
    std::string err = "";  // what standard error holds
};

std::ostream& operator<<(std::ostream& out, const workload_case& c) { return out << c.name; }

json level_workload(int n) { return {{"engine", "copy"}, {"capacity", 100000000}, {"level", n}}; }

json hashed_workload(const char* hash) {
    return {{"engine", "copy"}, {"capacity", 100000000}, {"term_hash", hash}};
}

const char* const high_byte_warning =
    "reduz: warning: the term holds a byte past ASCII at offset 1: it is an atom, like any "
    "other byte\n";

// A level names the built-in family's term; any other term is named by the
// FNV-1a 64 hash of its initial bytes (the empty string, "a" and "foobar"
// are the hash's published values).
class CliWorkload : public testing::TestWithParam<workload_case> {};

TEST_P(CliWorkload, NamesTheTermThatRan) {
    const workload_case& c = GetParam();
    scratch_dir dir;
    std::vector<std::string> args = with_file(c.args, dir, c.file_bytes);
    args.push_back("--json");
    process_result r = run_reduz(args);
    ASSERT_EQ(r.err, c.err);  // the built-in run stops at once, with status 3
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
        workload_case{"HighByteRewritten",
                      {"--term", "I\xff"},
                      "",
                      hashed_workload("0923c907b5b86101"),
                      high_byte_warning},
        workload_case{"Repeated",
                      {"--term", "I\xff", "--repeat", "3"},
                      "",
                      hashed_workload("0923c907b5b86101"),
                      high_byte_warning},
        workload_case{"FastEngineAndCapacity",
                      {"--level", "3", "--engine", "fast", "--capacity", "190"},
                      "",
                      {{"engine", "fast"}, {"capacity", 190}, {"level", 3}}},
        workload_case{"CopyEngineAndCapacity",
                      {"--term", "a", "--engine", "copy", "--capacity", "2"},
                      "",
                      {{"engine", "copy"}, {"capacity", 2}, {"term_hash", "af63dc4c8601ec8c"}}}),
    [](const testing::TestParamInfo<workload_case>& info) { return std::string(info.param.name); });

// The command line runs the level named to its end; the family's figures
// are tested with the family.
TEST(CliLevel, RunsTheLevelNamed) {
    process_result r = run_reduz({"--level", "3", "--json"});
    ASSERT_EQ(r.exit_status, 0);
    json report = json::parse(r.out);
    EXPECT_EQ(report["term"], "K");
    EXPECT_EQ(report["initial_length"], level_length(3));
    EXPECT_EQ(report["steps"], level_steps(3));
}

struct check_case {
    std::vector<std::string> args;  // besides --json
    const char* check;
};

// A run of T(n) to its end is checked against the family's formulas; any
// other run has nothing to be checked against.
TEST(CliCheck, NamesWhatTheRunWasCheckedAgainst) {
    const check_case cases[] = {
        {{"--level", "3"}, "formulas"},
        {{"--level", "3", "--repeat", "2"}, "formulas"},
        {{"--level", "3", "--max-steps", "31"}, "none"},
        {{"--term", "SKKa"}, "none"},
    };
    for (const check_case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        process_result r = run_reduz(args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(json::parse(r.out)["check"], c.check) << testing::PrintToString(c.args);
    }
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
              "0,,8\n"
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

// The readable block, line by line, for S(KI)Kab: the context, the machine
// and the warnings first; the copy engine writes or moves each new term and
// its NUL, 11 + 9 + 7 + 6 + 4 + 2 bytes.
TEST(CliStats, GivesTheRecordAfterTheContext) {
    process_result r = run_reduz({"--term", "S(KI)Kab", "--stats"});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_TRUE(std::regex_search(
        r.err, std::regex("^context: cpu [^\n]+, kernel set [^\n]+, huge pages (yes|no), started "
                          "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z, load average "
                          "([0-9]+\\.[0-9]{2}|unknown)\n"
                          "kernels: copy: [^\n]+; move: [^\n]+\n"
                          "machine: cpus [0-9]+ \\([0-9][0-9,-]*\\), caches l1d [0-9]+ bytes[^,]*, "
                          "l2 [0-9]+ bytes[^,]*, l3 [0-9]+ bytes[^,]*, memory [0-9]+ bytes "
                          "\\([0-9.]+ [KMGTPE]iB\\), thp [a-z]+, governor [^\n]+, kernel [^\n]+, "
                          "compiler [^\n]+\n"
                          "(warning: [^\n]+\n)*engine: copy\nstop: done\n")))
        << r.err;
    for (const char* line : {"\nstop: done\n", "\ncheck: none\n", "\nsteps: 6\n", "\nunwraps: 2\n",
                             "\nheads: ( 2 I 1 K 2 S 1\n", "\ninitial length: 8 bytes\n",
                             "\npeak length: 10 bytes after step 1\n", "\nfinal length: 1 byte\n",
                             "\nwork: 40 bytes\nmoved: 39 bytes\n", "\ntime: ", "\nrate: "})
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
}

TEST(CliStats, NamesTheFastEngine) {
    process_result r = run_reduz({"--term", "S(KI)Kab", "--stats", "--engine", "fast"});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\nengine: fast\nstop: done\n"))) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\nwork: 40 bytes\nmoved: [0-9]+ bytes\n")))
        << r.err;
}

// GB/s of work is the copy engine's figure alone, which moves the work;
// steps per second are both engines', in --stats and in the JSON.
TEST(CliStats, TheRateIsInStepsForBothEnginesAndInWorkForTheCopyEngine) {
    for (const char* engine : {"copy", "fast"}) {
        const process_result stats = run_reduz({"--level", "20", "--stats", "--engine", engine});
        ASSERT_EQ(stats.exit_status, 0);
        const std::string rate = std::string(engine) == "copy"
                                     ? "\nrate: [0-9.]+ GB/s of work, [0-9]+ steps/s\n$"
                                     : "\nrate: [0-9]+ steps/s\n$";
        EXPECT_TRUE(std::regex_search(stats.err, std::regex(rate))) << stats.err;
        const json report =
            json::parse(run_reduz({"--level", "20", "--json", "--engine", engine}).out);
        EXPECT_NEAR(report["steps_per_second"].get<double>() * report["seconds"].get<double>(), 219,
                    1e-6);
    }
}

TEST(CliStats, RepeatListsEveryTime) {
    process_result r = run_reduz({"--term", "SKKa", "--repeat", "3", "--stats"});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\ntime: median [0-9.]+ s, min [0-9.]+ s, "
                                                    "max [0-9.]+ s over 3 runs, cv [0-9.]+ %\n")))
        << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\nruns:( [0-9]+\\.[0-9]{6}){3}\n"))) << r.err;
}

struct progress_case {
    const char* name;
    std::vector<std::string> args;  // besides --progress
    const char* ending;             // a pattern of the end of standard error
};

std::ostream& operator<<(std::ostream& out, const progress_case& c) { return out << c.name; }

class CliProgress : public testing::TestWithParam<progress_case> {};

// The line ends on the final figures. Only a run of T(n) that goes to its
// end knows its total steps and the time left, which never shows at the end.
TEST_P(CliProgress, EndsOnTheFinalFigures) {
    const progress_case& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("--progress");
    process_result r = run_reduz(args);
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.ending))) << r.err;
    EXPECT_EQ(r.err.find(" left"), std::string::npos) << r.err;
}

// T(3) takes 32 steps and is 151 bytes long after step 10; S(KI)Kab takes six,
// SKKa two.
INSTANTIATE_TEST_SUITE_P(
    Runs, CliProgress,
    testing::Values(
        progress_case{"WholeLevel",
                      {"--level", "3"},
                      "\rstep 32 of 32 \\(100\\.0 %\\), length 1, [0-9]+\\.[0-9] s *\n$"},
        progress_case{"Term", {"--term", "S(KI)Kab"}, "\rstep 6, length 1, [0-9]+\\.[0-9] s *\n$"},
        progress_case{"LevelStoppedShort",
                      {"--level", "3", "--max-steps", "10"},
                      "\rstep 10, length 151, [0-9]+\\.[0-9] s *\n$"},
        progress_case{"Repeat",
                      {"--term", "SKKa", "--repeat", "2"},
                      "\rrun 1 of 2, step 2, length 1, [0-9]+\\.[0-9] s *\n"
                      "\rrun 2 of 2, step 0, length 4, [^\n]*"
                      "\rrun 2 of 2, step 2, length 1, [0-9]+\\.[0-9] s *\n$"}),
    [](const testing::TestParamInfo<progress_case>& info) { return std::string(info.param.name); });

class CliStageProgress : public testing::TestWithParam<progress_case> {};

// A sweep and copies have a whole line as each level or set starts, the time
// left from the second on, and a last line of their time; --stats's block of
// a level comes after its line.
TEST_P(CliStageProgress, HasALineAStage) {
    const progress_case& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("--progress");
    process_result r = run_reduz(args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.ending))) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliStageProgress,
    testing::Values(
        progress_case{"Sweep",
                      {"--sweep", "2,3,5"},
                      "level 1 of 3, T\\(2\\), [0-9]+\\.[0-9] s\n"
                      "level 2 of 3, T\\(3\\), [0-9]+\\.[0-9] s, about [0-9]+\\.[0-9] s left\n"
                      "level 3 of 3, T\\(5\\), [0-9]+\\.[0-9] s, about [0-9]+\\.[0-9] s left\n"
                      "3 levels, [0-9]+\\.[0-9] s\n"},
        progress_case{"SweepOfCopies",
                      {"--sweep", "2,3", "--copies", "1", "--repeat", "2"},
                      "level 1 of 2, T\\(2\\), [0-9]+\\.[0-9] s\n"
                      "level 2 of 2, T\\(3\\), [0-9]+\\.[0-9] s, about [0-9]+\\.[0-9] s left\n"
                      "2 levels, [0-9]+\\.[0-9] s\n"},
        progress_case{"SweepWithStats",
                      {"--sweep", "2,3", "--stats"},
                      "level 1 of 2, T\\(2\\), [^\n]*\ncontext: [\\s\\S]*\nsteps: 21\n[\\s\\S]*"
                      "\nlevel 2 of 2, T\\(3\\), [^\n]*\ncontext: [\\s\\S]*\nsteps: 32\n[\\s\\S]*"
                      "\n2 levels, [0-9]+\\.[0-9] s\n"},
        progress_case{"Copies",
                      {"--level", "3", "--copies", "1"},
                      "set 1 of 1, [0-9]+\\.[0-9] s\n1 set, [0-9]+\\.[0-9] s\n"},
        progress_case{"CopiesRepeated",
                      {"--term", "SKKa", "--copies", "1", "--repeat", "3", "--stats"},
                      "set 1 of 3, [0-9]+\\.[0-9] s\n"
                      "set 2 of 3, [0-9]+\\.[0-9] s, about [0-9]+\\.[0-9] s left\n"
                      "set 3 of 3, [0-9]+\\.[0-9] s, about [0-9]+\\.[0-9] s left\n"
                      "3 sets, [0-9]+\\.[0-9] s\ncontext: [\\s\\S]*"}),
    [](const testing::TestParamInfo<progress_case>& info) { return std::string(info.param.name); });

}  // namespace
