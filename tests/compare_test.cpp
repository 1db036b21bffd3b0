// scripts/compare through its command line, on results that reduz writes.
// Their times are replaced by fixed ones, so that no verdict hangs on how
// the machine ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "reduz_process.h"

namespace {

using nlohmann::json;

// Nine times 1.00 to 1.08 ms, in no order.
const std::vector<double> base_times{1.04e-3, 1.00e-3, 1.08e-3, 1.02e-3, 1.06e-3,
                                     1.01e-3, 1.07e-3, 1.03e-3, 1.05e-3};

// The result with the times given, and their min, median and max.
json with_times(json result, std::vector<double> times) {
    // Stored before the sort below, so `runs` keeps the order given by the caller while `times`, a
    // copy, is sorted for the figures.
    result["runs"] = times;
    // Sorting is what makes the next lines right: the front is then the minimum, the back the
    // maximum and the middle element the median. `times` must not be empty, as front() and back()
    // need an element.
    std::sort(times.begin(), times.end());
    result["min"] = times.front();
    // `seconds` is set to the same value as `median`, so the two agree in each result made here.
    // For nine times the index is 4, the fifth smallest: 1.04 ms of base_times. For an even count
    // it is the upper of the two middle ones: of 1.00, 1.02, 1.04 and 1.06 ms, index 2 gives 1.04
    // ms.
    result["median"] = result["seconds"] = times[times.size() / 2];
    result["max"] = times.back();
    return result;
}

// The result with every time multiplied by factor.
json scaled(json result, double factor) {
    // The check comes first because operator[] on a json that is not const would add a missing
    // `runs` as null, and a single-run result has to stay without the array.
    if (result.contains("runs"))
        for (json& t : result["runs"]) t = t.get<double>() * factor;
    // The summary fields are scaled along with the runs, so the two still agree afterwards. A
    // positive factor keeps the order of the times, so min, median and max need not be worked out
    // again. Fields the result lacks are left absent.
    for (const char* field : {"min", "median", "max", "seconds"})
        if (result.contains(field)) result[field] = result[field].get<double>() * factor;
    return result;
}

// `result` is taken by value, so the shared results of made_results() are never changed by a case.
// A pointer to a key that is not in its object adds it, so this can also give a result a field it
// did not have.
json with_field(json result, const json::json_pointer& field, const json& value) {
    result[field] = value;
    return result;
}

json reduz_result(const std::vector<std::string>& args) {
    // `args` must ask for --json, since standard output is parsed whole.
    process_result r = run_reduz(args);
    // EXPECT and not ASSERT, because gtest allows ASSERT only in functions that return void. After
    // a failed run the parse below still happens, and throws if the output is not JSON.
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return json::parse(r.out);
}

// The results the cases are made from, written by reduz once.
struct results {
    json level_3;         // nine runs
    json level_4;         // nine runs
    json level_3_single;  // one run, no runs array
};

// The function-local static runs reduz three times at the first call and never again in this
// process. Callers get a const reference and build their variants on copies, so the order in which
// tests run does not matter. It can also be called while gtest is building its list of cases, as
// the CompareConfiguration cases do.
const results& made_results() {
    static const results made{
        with_times(reduz_result({"--level", "3", "--repeat", "9", "--json"}), base_times),
        with_times(reduz_result({"--level", "4", "--repeat", "9", "--json"}), base_times),
        with_field(reduz_result({"--level", "3", "--json"}), json::json_pointer("/seconds"), 1e-3)};
    return made;
}

using file_text = std::function<std::string(const results&)>;

// dump() without an indent writes no line breaks, and it escapes those inside strings, so a result
// is exactly one line. Joining two of these gives the form of a file to which runs were appended.
std::string one_line(const json& result) { return result.dump() + "\n"; }

// The two files are held as functions of the results rather than as text, so that building this
// list of cases does not itself run reduz; the text is made when the test of the case runs.
struct compare_case {
    // It becomes the last part of the test's name, so gtest needs it to be unique within its list
    // and made of letters, digits and underscores only.
    const char* name;
    file_text base;
    file_text fresh;  // the NEW file; empty: a path with no file
    // Passed after the two paths.
    std::vector<std::string> options;
    int exit_status;
    std::vector<std::string> out_has;  // each on standard output
    std::string err_has;               // on standard error; empty: nothing is
};

// gtest prints the parameter of a failing test with this operator; without one it would print the
// bytes of the struct. The same holds for the other case types below.
std::ostream& operator<<(std::ostream& out, const compare_case& c) { return out << c.name; }

class Compare : public testing::TestWithParam<compare_case> {};

// Writes the two files of the case, runs compare on them with the options, and checks the exit
// status, each expected text on standard output, and standard error.
TEST_P(Compare, ExitsAndSaysAsTheCaseSays) {
    const compare_case& c = GetParam();
    scratch_dir dir;
    std::vector<std::string> argv{
        REDUZ_COMPARE, dir.write("base.json", c.base(made_results())),
        c.fresh ? dir.write("new.json", c.fresh(made_results())) : dir.at("new.json")};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    process_result r = run_process(argv);
    EXPECT_EQ(r.exit_status, c.exit_status) << r.out << r.err;
    // Only the listed texts are looked for, anywhere in the output. A case that lists none says
    // nothing about standard output.
    for (const std::string& text : c.out_has)
        EXPECT_NE(r.out.find(text), std::string::npos) << text << " not in\n" << r.out;
    // An empty err_has is a check too: nothing at all may be on standard error, so a case of nine
    // runs a side also shows that compare does not warn of too few runs.
    if (c.err_has.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.err_has << " not in\n" << r.err;
}

// The unchanged result of nine runs, used as the BASE of most cases and as the one BASE of all
// refusal cases.
const file_text level_3 = [](const results& m) { return one_line(m.level_3); };

// Exit status 1 is expected only where --fail-above is given and a run is slower than it beyond
// the noise. Status 2 is for files with no run in common or that cannot be read as results. All
// else is 0, a slower run without a threshold included.
INSTANTIATE_TEST_SUITE_P(
    Cases, Compare,
    testing::Values(
        compare_case{"SameResultPasses",
                     level_3,
                     level_3,
                     {"--fail-above", "1.10"},
                     0,
                     {"T(3) copy x1", "1.000    0.971–1.029  within the noise (U test p = 1.000)",
                      "--fail-above 1.1: no run is above it beyond the noise: exit status 0\n"},
                     ""},
        compare_case{"SlowerFailsAboveTheThreshold",
                     level_3,
                     [](const results& m) { return one_line(scaled(m.level_3, 1.5)); },
                     {"--fail-above", "1.10"},
                     1,
                     {"1.500    1.457–1.544  beyond the noise (U test p = 0.000)",
                      "--fail-above 1.1: T(3) copy x1 is above it, beyond the noise: exit status "
                      "1\n"},
                     ""},
        compare_case{"SlowerPassesWithoutAThreshold",
                     level_3,
                     [](const results& m) { return one_line(scaled(m.level_3, 1.5)); },
                     {},
                     0,
                     {"1.500    1.457–1.544  beyond the noise"},
                     ""},
        // The median is 1.154 times the base's, the times overlap: p = 0.54.
        compare_case{"SlowerWithinTheNoisePasses",
                     level_3,
                     [](const results& m) {
                         // The fifth of these nine is 1.20 ms, and 1.20 / 1.04 = 1.154 is above
                         // the threshold of 1.10, so it is the U test alone that keeps the exit
                         // status at 0.
                         return one_line(
                             with_times(m.level_3, {0.90e-3, 0.95e-3, 1.00e-3, 1.02e-3, 1.20e-3,
                                                    1.25e-3, 1.30e-3, 1.35e-3, 1.40e-3}));
                     },
                     {"--fail-above", "1.10"},
                     0,
                     {"1.154    0.935–1.275  within the noise (U test p = 0.5"},
                     ""},
        // One run against one, or three against three, is too few for the
        // U test to find any difference at p < 0.05; four against four are
        // enough.
        compare_case{"OneRunAgainstOneHasNoVerdict",
                     [](const results& m) { return one_line(m.level_3_single); },
                     [](const results& m) { return one_line(scaled(m.level_3_single, 1.5)); },
                     {"--fail-above", "1.10"},
                     0,
                     {"1.500              —  no verdict: 1 run against 1, too few for the U test "
                      "at p < 0.05\n",
                      "--fail-above 1.1: no run is above it beyond the noise (1 without a "
                      "verdict: too few runs): exit status 0\n"},
                     "base has 1 run; results unreliable, 9+ runs recommended"},
        compare_case{
            "ThreeRunsAgainstThreeHaveNoVerdict",
            [](const results& m) {
                return one_line(with_times(m.level_3, {1.00e-3, 1.02e-3, 1.04e-3}));
            },
            [](const results& m) {
                // All three new times are above all three base times, the clearest difference
                // there can be. Yet 2 of the 20 ways to order three against three are that
                // extreme, so the exact two-sided p is 0.1 and cannot come below 0.05.
                return one_line(scaled(with_times(m.level_3, {1.00e-3, 1.02e-3, 1.04e-3}), 1.5));
            },
            {"--fail-above", "1.10"},
            0,
            {"no verdict: 3 runs against 3, too few"},
            "base has 3 runs"},
        compare_case{
            "FourRunsAgainstFourAreJudged",
            [](const results& m) {
                return one_line(with_times(m.level_3, {1.00e-3, 1.02e-3, 1.04e-3, 1.06e-3}));
            },
            [](const results& m) {
                // Again the two sides do not overlap: the fastest new time is 1.50 ms, the slowest
                // base time 1.06 ms. With four a side only 2 of 70 orderings are that extreme, an
                // exact p of 0.029. The expected 0.030 agrees with the normal approximation with
                // continuity correction: z = 7.5 / 3.46 = 2.165.
                return one_line(
                    scaled(with_times(m.level_3, {1.00e-3, 1.02e-3, 1.04e-3, 1.06e-3}), 1.5));
            },
            {"--fail-above", "1.10"},
            1,
            {"1.500    1.415–1.590  beyond the noise (U test p = 0.030)",
             "is above it, beyond the noise: exit status 1\n"},
            "base has 4 runs"},
        // All-core runs of two machines: 16 copies against 2, each copy's
        // work counted in the GB/s.
        compare_case{"CopiesOfOtherCountsAreMatched",
                     [](const results& m) {
                         // Only the count of copies differs, the times and the work of one copy
                         // being the same. One copy comes to 0.0052 GB/s, so the expected figures
                         // are 16 x 0.0052 = 0.0832 and 2 x 0.0052 = 0.0104.
                         return one_line(with_field(m.level_3, json::json_pointer("/copies"), 16));
                     },
                     [](const results& m) {
                         return one_line(with_field(m.level_3, json::json_pointer("/copies"), 2));
                     },
                     {},
                     0,
                     {"\nT(3) copy x16 against x2  ", "  0.00104  0.00104     0.0832    0.0104  ",
                      "\ncopies matched whatever their count (x BASE against x NEW): a result "
                      "does not say whether its copies were all the machine's CPUs\n"},
                     ""},
        compare_case{"CopiesAreNotMatchedWithOneRun",
                     level_3,
                     [](const results& m) {
                         // Here the BASE has one copy. Counts that differ are matched in the case
                         // above, where both sides have several copies, but one copy against
                         // several is another kind of run, and each side is reported as found in
                         // one file only.
                         return one_line(with_field(m.level_3, json::json_pointer("/copies"), 2));
                     },
                     {},
                     2,
                     {"not matched: T(3) copy x1: only in ", "not matched: T(3) copy x2: only in "},
                     "no run in common"},
        compare_case{"SweepAndAppendedRunsAreRead",
                     [](const results& m) { return one_line(m.level_3) + one_line(m.level_4); },
                     [](const results& m) {
                         // The NEW file is one array where the BASE is two lines, and its levels
                         // are in the other order, so the case passes only if both forms are read
                         // and runs are paired by what they ran and not by position.
                         return json::array({m.level_4, m.level_3}).dump();
                     },
                     {},
                     0,
                     {"\nT(3) copy x1", "\nT(4) copy x1"},
                     ""},
        // The levels of a sweep that differ alike are one line.
        compare_case{"SweepLevelsNotMatchedAlikeAreOneLine",
                     [](const results& m) {
                         return json::array({m.level_3, m.level_4}).dump();
                     },
                     [](const results& m) {
                         // Both levels get the same other capacity, which is what lets compare
                         // join them on one line. The 100000000 in the expected text is what reduz
                         // wrote for runs that were given no --capacity.
                         const json::json_pointer capacity("/workload/capacity");
                         return json::array({with_field(m.level_3, capacity, 50000000),
                                             with_field(m.level_4, capacity, 50000000)})
                             .dump();
                     },
                     {},
                     2,
                     {"not matched: T(3) copy x1, T(4) copy x1: capacity 100000000 against "
                      "50000000\n"},
                     "no run in common"},
        compare_case{"OtherCapacityIsNotMatched",
                     level_3,
                     [](const results& m) {
                         // The time and the level are equal on both sides; the capacity alone has
                         // to keep the runs from being matched.
                         return one_line(with_field(
                             m.level_3, json::json_pointer("/workload/capacity"), 50000000));
                     },
                     {},
                     2,
                     {"not matched: T(3) copy x1: capacity 100000000 against 50000000\n"},
                     "no run in common"},
        compare_case{"OtherVersionIsNotMatched",
                     level_3,
                     [](const results& m) {
                         // The expected text is built with REDUZ_VERSION, so it follows the
                         // version under test. That version must be something other than 0.0.1 for
                         // the two to differ.
                         return one_line(
                             with_field(m.level_3, json::json_pointer("/version"), "0.0.1"));
                     },
                     {},
                     2,
                     {"not matched: T(3) copy x1: version " REDUZ_VERSION " against 0.0.1\n"},
                     "no run in common"},
        // A string of the file is shown on its line, its control characters
        // escaped.
        compare_case{
            "OtherVersionWithANewlineIsOneLine",
            level_3,
            [](const results& m) {
                // dump() writes both control characters as JSON escapes, so the file itself is
                // still one line. They become real characters when compare parses the string, and
                // it has to escape them again before printing: a raw newline would split the
                // message, and a raw ESC [2J would clear a terminal.
                return one_line(
                    with_field(m.level_3, json::json_pointer("/version"), "0.0.1\n!x\x1b[2J"));
            },
            {},
            2,
            {"not matched: T(3) copy x1: version " REDUZ_VERSION " against 0.0.1\\n!x\\x1b[2J\n"},
            "no run in common"},
        compare_case{"OtherLevelHasNoRunInCommon",
                     level_3,
                     [](const results& m) { return one_line(m.level_4); },
                     {},
                     2,
                     {"not matched: T(3) copy x1: only in ", "not matched: T(4) copy x1: only in "},
                     "no run in common"},
        compare_case{"ObjectThatIsNotAResult",
                     level_3,
                     [](const results&) { return std::string("{\"seconds\": 1}\n"); },
                     {},
                     2,
                     {},
                     "new.json is not a reduz result"},
        compare_case{"TextThatIsNotJson",
                     level_3,
                     [](const results&) { return std::string("K\nTempo = 0.001\n"); },
                     {},
                     2,
                     {},
                     "new.json is not JSON"},
        compare_case{"MissingFile", level_3, nullptr, {}, 2, {}, "cannot read "}),
    [](const testing::TestParamInfo<compare_case>& info) { return std::string(info.param.name); });

// The result written as JSON with each 7777.0 in it replaced by text, for
// what nlohmann::json does not write: NaN, infinities, huge numbers.
std::string with_text(const json& result, const std::string& text) {
    // The marker has to be put in as the double 7777.0, since the integer 7777 is dumped without
    // the `.0` and would not be found. It must not turn up within another figure of the result
    // either, as the search is on plain text.
    std::string line = one_line(result);
    // Each search starts again from the beginning of the line, so `text` must not contain the
    // marker itself, or the loop would not end. The 6 in the replacement is the marker's length.
    for (std::size_t at = line.find("7777.0"); at != std::string::npos; at = line.find("7777.0"))
        line.replace(at, 6, text);
    return line;
}

// Changes a single run and leaves min, median, max and seconds as they were, so the message has to
// come from checking the runs themselves. `run` must be below the number of runs, 0 to 8 for
// level_3, because json fills an array with nulls up to an index past its end.
json with_run(json result, std::size_t run, double time) {
    result["runs"][run] = time;
    return result;
}

// level_3 as a run of T(1000), which --markdown keeps.
json builtin_level(json result) {
    // Only the level changes. The times, the work and the context are still those of the small
    // run, which is enough for cases that are refused over one field.
    result["workload"]["level"] = 1000;
    return result;
}

// There is no exit status here, unlike in compare_case, because every case expects 2.
struct refusal_case {
    const char* name;
    file_text fresh;  // the NEW file; the BASE is level_3
    std::vector<std::string> options;
    std::vector<std::string> err_has;  // each on the one line of standard error
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class CompareRefuses : public testing::TestWithParam<refusal_case> {};

// Malformed input is exit 2 and one line saying what is wrong, never 1 (a
// regression), a traceback or a hang: under a time limit.
TEST_P(CompareRefuses, ExitsTwoWithOneLine) {
    const refusal_case& c = GetParam();
    scratch_dir dir;
    // When the 60 seconds run out, timeout exits with 124, so a hang fails the check for 2.
    // Otherwise it passes on the status of compare.
    std::vector<std::string> argv{"/usr/bin/timeout", "60", REDUZ_COMPARE,
                                  dir.write("base.json", level_3(made_results())),
                                  dir.write("new.json", c.fresh(made_results()))};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    process_result r = run_process(argv);
    EXPECT_EQ(r.exit_status, 2) << r.out << r.err;
    // Exactly one newline: a traceback has more, and a message that does not end its line has
    // none.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& text : c.err_has)
        EXPECT_NE(r.err.find(text), std::string::npos) << text << " not in\n" << r.err;
}

// The returned function captures copies of both arguments, which it needs because it is called
// long after they are gone, when the test of the case runs. The helpers below capture in the same
// way.
file_text level_3_with(const json::json_pointer& field, const json& value) {
    return [=](const results& m) { return one_line(with_field(m.level_3, field, value)); };
}

// The field first holds the marker 7777.0, which with_text then replaces in the dumped line. This
// way the file can hold figures that a json value cannot, such as NaN or an integer of a thousand
// digits.
file_text level_3_with_text(const json::json_pointer& field, const std::string& text) {
    return [=](const results& m) { return with_text(with_field(m.level_3, field, 7777.0), text); };
}

// The same through with_run, for one element of `runs`.
file_text run_with_text(std::size_t run, const std::string& text) {
    return [=](const results& m) { return with_text(with_run(m.level_3, run, 7777.0), text); };
}

// The level is set to 1000 before the field, so the result is one that --markdown turns into a
// row, with this one field changed.
file_text builtin_with(const json::json_pointer& field, const json& value) {
    return [=](const results& m) {
        return one_line(with_field(builtin_level(m.level_3), field, value));
    };
}

file_text builtin_with_text(const json::json_pointer& field, const std::string& text) {
    return [=](const results& m) {
        return with_text(with_field(builtin_level(m.level_3), field, 7777.0), text);
    };
}

// Past every count reduz writes, and past what a float holds.
const std::string thousand_digits = "1" + std::string(999, '0');

// For thresholds of nan and inf. No ratio compares as greater than either, so a compare that took
// them would let even a ratio of 100 pass with status 0.
const file_text hundred_times_slower = [](const results& m) {
    return one_line(scaled(m.level_3, 100));
};

// For thresholds of 0 and -1. Any ratio of times is above both, so a compare that took them would
// report a regression for a run that is a hundred times faster.
const file_text hundred_times_faster = [](const results& m) {
    return one_line(scaled(m.level_3, 0.01));
};

// Each case spoils one thing in a good result, so the expected text names what was spoilt. 1e400
// is past the largest double, about 1.8e308, and so is reported as Infinity. A factor of 1e303
// makes the median 1.04e-3 x 1e303 = 1.04e300, which a double still holds, so that case tests the
// limit on times and not the check for infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareRefuses,
    testing::Values(
        refusal_case{
            "NanAmongNineRuns", run_with_text(3, "NaN"), {}, {"new.json: ", "runs[3] is NaN"}},
        refusal_case{"InfiniteRun", run_with_text(0, "Infinity"), {}, {"runs[0] is Infinity"}},
        refusal_case{
            "RunTooLargeForAFloat", run_with_text(8, "1e400"), {}, {"runs[8] is Infinity"}},
        refusal_case{"NegativeRun",
                     [](const results& m) { return one_line(with_run(m.level_3, 2, -1e-3)); },
                     {},
                     {"runs[2] is -0.001, not a finite positive time"}},
        refusal_case{"ZeroSeconds",
                     [](const results& m) {
                         // This result has no `runs`, so `seconds` is the only time there is to
                         // check. The value is the double 0.0, which the message shows as such.
                         return one_line(
                             with_field(m.level_3_single, json::json_pointer("/seconds"), 0.0));
                     },
                     {},
                     {"new.json: ", "seconds is 0.0"}},
        refusal_case{"NanSecondsBesideRuns",
                     level_3_with_text(json::json_pointer("/seconds"), "NaN"),
                     {},
                     {"seconds is NaN"}},
        refusal_case{"VersionThatIsAnObject",
                     level_3_with(json::json_pointer("/version"), json::object()),
                     {},
                     {"new.json: ", "version is not a string"}},
        refusal_case{"EngineThatIsAList",
                     level_3_with(json::json_pointer("/workload/engine"), json::array({"copy"})),
                     {},
                     {"workload.engine is not a string"}},
        refusal_case{"IntegerOfMoreThan4300Digits",
                     level_3_with_text(json::json_pointer("/seconds"), std::string(5000, '1')),
                     {},
                     {"new.json: a number of more than 4300 digits"}},
        refusal_case{"Nested100000Deep",
                     [](const results&) {
                         // The brackets are balanced, so the text is valid JSON and its depth is
                         // the only reason to refuse it.
                         return std::string(100000, '[') + std::string(100000, ']') + "\n";
                     },
                     {},
                     {"new.json: JSON nested too deep to read"}},
        refusal_case{"MarkdownCpuThatIsANumber",
                     builtin_with(json::json_pointer("/context/cpu"), 5),
                     {"--markdown"},
                     {"new.json: ", "context.cpu is not a string"}},
        refusal_case{"MarkdownPathThatIsAList",
                     builtin_with(json::json_pointer("/context/path"), json::array({"avx2"})),
                     {"--markdown"},
                     {"context.path is not a string"}},
        refusal_case{"MarkdownKernelSetThatIsAList",
                     builtin_with(json::json_pointer("/context/kernel_set"), json::array()),
                     {"--markdown"},
                     {"context.kernel_set is not a string"}},
        refusal_case{"MarkdownMemoryThatIsNan",
                     [](const results& m) {
                         return with_text(
                             with_field(builtin_level(m.level_3),
                                        json::json_pointer("/context/memory_bytes"), 7777.0),
                             "NaN");
                     },
                     {"--markdown"},
                     {"context.memory_bytes is not a number"}},
        // Figures past what reduz writes, which --markdown would divide or
        // print.
        refusal_case{"MarkdownWorkOfAThousandDigits",
                     builtin_with_text(json::json_pointer("/work_bytes"), thousand_digits),
                     {"--markdown"},
                     {"new.json: result 1: work_bytes is 1000000", "..., not a count of bytes"}},
        refusal_case{"MarkdownCopiesOfAThousandDigits",
                     builtin_with_text(json::json_pointer("/copies"), thousand_digits),
                     {"--markdown"},
                     {"copies is not a count of 1 or more"}},
        refusal_case{
            "MarkdownMemoryOfAThousandDigits",
            builtin_with_text(json::json_pointer("/context/memory_bytes"), thousand_digits),
            {"--markdown"},
            {"context.memory_bytes is not a number of bytes"}},
        refusal_case{"MarkdownCacheOfAThousandDigits",
                     builtin_with_text(json::json_pointer("/context/caches/l3"), thousand_digits),
                     {"--markdown"},
                     {"context.caches.l3 is not a size in bytes"}},
        refusal_case{"MarkdownFloorOf300Digits",
                     builtin_with(json::json_pointer("/run_floor"), 1e300),
                     {"--markdown"},
                     {"run_floor is not a ratio of two times"}},
        refusal_case{"MarkdownPieceFloorOfNoTime",
                     builtin_with(json::json_pointer("/run_piece_floor"), 0.0),
                     {"--markdown"},
                     {"run_piece_floor is not a ratio of two times"}},
        refusal_case{"LevelPast63Bits",
                     level_3_with_text(json::json_pointer("/workload/level"), thousand_digits),
                     {},
                     {"workload.level is not a count"}},
        // Times past the clock's range, whose new/base would have 300 digits
        // or none.
        refusal_case{"RunsOf10To300Seconds",
                     [](const results& m) { return one_line(scaled(m.level_3, 1e303)); },
                     {},
                     {"new.json: result 1: seconds is 1.", "e+300, not a finite positive time"}},
        refusal_case{"RunOfAPicosecond",
                     [](const results& m) { return one_line(with_run(m.level_3, 4, 1e-12)); },
                     {},
                     {"runs[4] is 1e-12, not a finite positive time of the clock, from 1e-09 "
                      "to 9.22e+09 seconds"}},
        refusal_case{"FailAboveNan",
                     hundred_times_slower,
                     {"--fail-above", "nan"},
                     {"--fail-above takes a finite number above 0, not nan"}},
        refusal_case{"FailAboveNegative",
                     hundred_times_faster,
                     {"--fail-above", "-1"},
                     {"--fail-above takes a finite number above 0, not -1"}},
        refusal_case{"FailAboveZero", hundred_times_faster, {"--fail-above", "0"}, {"not 0"}},
        refusal_case{
            "FailAboveInfinity", hundred_times_slower, {"--fail-above", "inf"}, {"not inf"}},
        refusal_case{"FailAboveNoNumber", level_3, {"--fail-above", "x"}, {"not x"}}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

struct file_case {
    const char* name;
    // Run by sh with compare as $0, a result file as $1 and the test's folder
    // as $2, under a limit of memory and of time that a read without end
    // reaches.
    const char* command;
    // Each text ends with a newline, which pins the end of the message and not just a part of it.
    std::string err_has;
};

std::ostream& operator<<(std::ostream& out, const file_case& c) { return out << c.name; }

class CompareRefusesTheFile : public testing::TestWithParam<file_case> {};

// What is no file of results, or larger than any: exit 2 and one line, after
// a read of 64 MiB at most.
TEST_P(CompareRefusesTheFile, ExitsTwoWithOneLine) {
    const file_case& c = GetParam();
    scratch_dir dir;
    const std::string base = dir.write("base.json", level_3(made_results()));
    dir.write("big.json", "");
    // The file is created empty and then extended, so the 65 MiB, one more than the limit, need
    // not be written out; they read as zeros. It is made for every case, though only FileOf65MiB
    // names it.
    std::filesystem::resize_file(dir.at("big.json"), 65 * 1024 * 1024);
    // The first argument after the command string becomes $0 in the shell, the next ones $1 and
    // $2. `ulimit -v` counts in KiB, so about 4 GB of address space, and what the command starts
    // inherits it. `&&` keeps the command from running without the limit, and `exec` replaces the
    // shell, so the status seen is that of the command.
    process_result r =
        run_process({"/bin/sh", "-c", std::string("ulimit -v 4000000 && exec ") + c.command,
                     REDUZ_COMPARE, base, dir.path});
    EXPECT_EQ(r.exit_status, 2) << r.out << r.err;
    // Nothing on standard output: the file is refused before any part of a table is printed.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.err_has << " not in\n" << r.err;
}

// The paths are quoted in the commands so that the shell keeps them whole, the newline in the last
// one included. In PipeWithoutEnd the single quotes leave $0 and $1 to the inner shell, which is
// why both are passed to it again. The status of a pipe is that of its last command, here timeout
// and so compare, and not that of `yes`.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareRefusesTheFile,
    testing::Values(file_case{"Zeros", "timeout 60 \"$0\" \"$1\" /dev/zero",
                              "compare: cannot read /dev/zero: not a file or a pipe\n"},
                    file_case{"RandomBytes", "timeout 60 \"$0\" --markdown /dev/urandom",
                              "compare: cannot read /dev/urandom: not a file or a pipe\n"},
                    file_case{"Folder", "timeout 60 \"$0\" \"$1\" \"$2\"", ": Is a directory\n"},
                    file_case{"FileOf65MiB", "timeout 60 \"$0\" \"$1\" \"$2/big.json\"",
                              "/big.json: more than 64 MiB\n"},
                    file_case{"PipeWithoutEnd",
                              "sh -c 'yes | timeout 60 \"$0\" \"$1\" /dev/stdin' \"$0\" \"$1\"",
                              "compare: cannot read /dev/stdin: more than 64 MiB\n"},
                    file_case{"PathWithANewline", "timeout 60 \"$0\" \"$1\" \"$2/no\nfile.json\"",
                              "/no\\nfile.json: No such file or directory\n"}),
    [](const testing::TestParamInfo<file_case>& info) { return std::string(info.param.name); });

// The change is a function because the BASE is known only once reduz has run.
struct configuration_case {
    const char* name;
    std::function<json(json)> fresh;  // the NEW result made from the BASE, level_3 of 16 GB
    std::string difference;           // the line compare prints; empty: none
};

std::ostream& operator<<(std::ostream& out, const configuration_case& c) { return out << c.name; }

class CompareConfiguration : public testing::TestWithParam<configuration_case> {};

// What differs in how the two ran, and only that, is printed: the warnings
// follow from the run, the date and the load say when and under what load,
// and warmup and the CPUs are how it ran; the memory a system reports moves
// a little between boots.
TEST_P(CompareConfiguration, PrintsWhatDiffers) {
    const configuration_case& c = GetParam();
    // The memory is fixed at 16 GB so that the cases about it do not depend on the machine. The
    // figure does not fit in 32 bits, hence int64_t.
    const json base = with_field(made_results().level_3,
                                 json::json_pointer("/context/memory_bytes"), int64_t{16000000000});
    scratch_dir dir;
    process_result r = run_process({REDUZ_COMPARE, dir.write("base.json", one_line(base)),
                                    dir.write("new.json", one_line(c.fresh(base)))});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("T(3) copy x1"), std::string::npos) << r.out;
    // Cuts the output at the newline that ends the row of T(3), so what is left is that newline
    // and all that follows the table.
    const std::string after_table = r.out.substr(r.out.find("\n", r.out.find("T(3) copy x1")));
    // The whole rest is compared, not searched, so an extra line about a field that should not
    // count fails the case as surely as a missing one.
    EXPECT_EQ(after_table, c.difference.empty() ? "\n" : "\n" + c.difference + "\n");
}

// The expected text for the CPUs takes the count from the BASE itself, since that depends on the
// machine. This makes gtest call made_results(), and so run reduz, while it builds this list and
// before any test starts.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareConfiguration,
    testing::Values(configuration_case{"TimesThatVariedAreNoDifference",
                                       [](json result) {
                                           // push_back needs no check that the array is there: a
                                           // missing key is added as null, and push_back turns
                                           // null into an array.
                                           result["context"]["warnings"].push_back(
                                               "the times vary by 7.0 % (coefficient of "
                                               "variation), more than 5 %");
                                           return result;
                                       },
                                       ""},
                    configuration_case{"WhenAndUnderWhatLoadAreNoDifference",
                                       [](json result) {
                                           result["context"]["date"] = "2031-01-01T00:00:00Z";
                                           result["context"]["load_average"] = 7.5;
                                           return result;
                                       },
                                       ""},
                    configuration_case{
                        "OtherCpusAreADifference",
                        [](json result) {
                            // A count chosen to differ from that of the machine the test runs on.
                            result["context"]["cpus"] = 9999;
                            return result;
                        },
                        "context cpus: " + made_results().level_3["context"]["cpus"].dump() +
                            " against 9999"},
                    configuration_case{"OtherWarmupIsADifference",
                                       [](json result) {
                                           // The 0 in the expected line is what reduz wrote for a
                                           // run that was given no warmup.
                                           result["warmup"] = 3;
                                           return result;
                                       },
                                       "warmup: 0 against 3"},
                    configuration_case{"ControlCharactersAreEscapedOnTheLine",
                                       [](json result) {
                                           // The BASE has no such field. That it is printed as
                                           // absent on one side shows that compare goes through
                                           // the fields of both contexts and not through a fixed
                                           // list.
                                           result["context"]["note"] = "a\nb\rc\x1b[2J";
                                           return result;
                                       },
                                       "context note: absent against a\\nb\\rc\\x1b[2J"},
                    configuration_case{"MemoryWithinOnePercentIsNoDifference",
                                       [](json result) {
                                           // 100 MB more than 16 GB is 0.6 %, under the one
                                           // percent that is let pass.
                                           result["context"]["memory_bytes"] = 16100000000;
                                           return result;
                                       },
                                       ""},
                    configuration_case{"MemoryTwoPercentApartIsADifference",
                                       [](json result) {
                                           // 400 MB more than 16 GB is 2.5 %, over it, and both
                                           // figures are then printed in full.
                                           result["context"]["memory_bytes"] = 16400000000;
                                           return result;
                                       },
                                       "context memory_bytes: 16000000000 against 16400000000"}),
    [](const testing::TestParamInfo<configuration_case>& info) {
        return std::string(info.param.name);
    });

// The result with its kernel set named by field: `path` as 0.1.x wrote it,
// or `kernel_set`.
json with_kernel_set(json result, const char* field, const char* kernel_set) {
    // Both names are removed before one is set, so the result never carries two. Erasing a key
    // that is not there does nothing.
    result["context"].erase("path");
    result["context"].erase("kernel_set");
    result["context"][field] = kernel_set;
    return result;
}

// A kernel set and the context field that names it.
struct named_set {
    // Either "path" or "kernel_set", the two keys that with_kernel_set clears.
    const char* field;
    const char* kernel_set;
};

struct kernel_set_case {
    const char* name;
    named_set base;
    named_set fresh;
    std::string difference;  // the context line compare prints; empty: none
};

std::ostream& operator<<(std::ostream& out, const kernel_set_case& c) { return out << c.name; }

class CompareKernelSet : public testing::TestWithParam<kernel_set_case> {};

// The old name and the new one are one field: a set named both ways is no
// difference, and another set is reported under the new name.
TEST_P(CompareKernelSet, ReadsTheOldNameAsTheNew) {
    const kernel_set_case& c = GetParam();
    // Within this test the name hides the type file_text declared above. The text is made from the
    // shared result, so apart from the kernel set the two files are the same.
    const auto file_text = [](const named_set& set) {
        return one_line(with_kernel_set(made_results().level_3, set.field, set.kernel_set));
    };
    scratch_dir dir;
    process_result r = run_process({REDUZ_COMPARE, dir.write("base.json", file_text(c.base)),
                                    dir.write("new.json", file_text(c.fresh))});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("T(3) copy x1"), std::string::npos) << r.out;
    // With no difference expected, no line may start with `context `. That catches the set being
    // reported under either name, and any other context field as well.
    if (c.difference.empty())
        EXPECT_EQ(r.out.find("\ncontext "), std::string::npos) << r.out;
    else
        EXPECT_NE(r.out.find("\n" + c.difference + "\n"), std::string::npos) << r.out;
}

// The first two cases name one set in both ways, once with the old name in the BASE and once in
// the NEW file, so the reading must work on either side. The third uses two sets and expects the
// new name in the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareKernelSet,
    testing::Values(
        kernel_set_case{"OldAndNewNameOfOneSet", {"path", "sized"}, {"kernel_set", "sized"}, ""},
        kernel_set_case{"NewAndOldNameOfOneSet", {"kernel_set", "avx2"}, {"path", "avx2"}, ""},
        kernel_set_case{"OldAndNewNameOfOtherSets",
                        {"path", "avx2"},
                        {"kernel_set", "sized"},
                        "context kernel_set: avx2 against sized"}),
    [](const testing::TestParamInfo<kernel_set_case>& info) {
        return std::string(info.param.name);
    });

// A row per machine, from T(1000) alone: its seconds and GB/s with one copy
// and with all copies (the work of every copy), and run/floor and run/piece
// floor when given, each the median of the machine's results.
TEST(CompareMarkdown, GivesARowPerMachine) {
    // The sizes are chosen for the units they are printed in: 32768 bytes are 32 KiB, 1048576 are
    // 1 MiB, 37486592 are 35.75 MiB, shown as 35.8, and 68719476736 are 64 GiB.
    const json context = {{"cpu", "Test CPU"},
                          {"path", "avx2"},
                          {"huge_pages", true},
                          {"caches", {{"l1d", 32768}, {"l2", 1048576}, {"l3", 37486592}}},
                          {"memory_bytes", 68719476736},
                          {"thp", "madvise"}};
    json builtin = made_results().level_3_single;
    builtin["workload"]["level"] = 1000;
    // 113944611999 bytes in 6.0 s are 18.99 GB/s, printed as 19.0.
    builtin["work_bytes"] = 113944611999;
    builtin["seconds"] = 6.0;
    builtin["context"] = context;
    json all_copies = builtin;
    // Four copies each do the whole work, so in 8.0 s the figure is 4 x 113.94 / 8 = 56.97,
    // printed as 57.0.
    all_copies["copies"] = 4;
    all_copies["seconds"] = 8.0;
    json other_machine = builtin;
    // The context is replaced as a whole, so this machine has no caches and no memory, and its row
    // shows a dash for each.
    other_machine["context"] = {{"cpu", "Other CPU"}, {"path", "libc"}, {"huge_pages", false}};
    other_machine["run_floor"] = 1.03;
    other_machine["run_piece_floor"] = 1.01;
    // A second result of the same machine. The median of two is their mean: 1.03 and 1.05 give
    // 1.040, and 1.01 and 1.02 give 1.015.
    json other_again = other_machine;
    other_again["run_floor"] = 1.05;
    other_again["run_piece_floor"] = 1.02;
    // A third result of that machine, without the two ratios. It has to be left out of their
    // medians and not be taken as 0, which would bring them down to 1.030 and 1.010.
    json other_without = other_machine;
    other_without.erase("run_floor");
    other_without.erase("run_piece_floor");
    scratch_dir dir;
    // The first file also holds a T(3) result, which must give no row. The two results of the Test
    // CPU are in different files and must still end up in one row.
    process_result r = run_process(
        {REDUZ_COMPARE, "--markdown",
         dir.write("one.json", one_line(builtin) + one_line(made_results().level_3)),
         dir.write("more.json",
                   json::array({all_copies, other_machine, other_again, other_without}).dump())});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // The output is compared whole, so this also fixes the order of the rows, that in which the
    // machines first appear.
    EXPECT_EQ(
        r.out,
        "| CPU | caches (L1d / L2 / L3) | memory | kernel set | huge pages | T(1000) s, 1 copy "
        "| GB/s, 1 copy | T(1000) s, all copies | GB/s, all copies | run/floor | run/piece floor "
        "|\n"
        "|---|---|---|---|---|---|---|---|---|---|---|\n"
        "| Test CPU | 32 KiB / 1 MiB / 35.8 MiB | 64 GiB | avx2 | yes (THP madvise) | 6.00 "
        "| 19.0 | 8.00 (4 copies) | 57.0 | — | — |\n"
        "| Other CPU | — | — | libc | no | 6.00 | 19.0 | — | — | 1.040 | 1.015 |\n");
}

// The strings of a result stay in their cells: a control character escaped,
// a | as Markdown escapes it.
TEST(CompareMarkdown, StringsStayInTheirCells) {
    json builtin = made_results().level_3_single;
    builtin["workload"]["level"] = 1000;
    builtin["work_bytes"] = 113944611999;
    builtin["seconds"] = 6.0;
    // Each of the three strings goes to a cell of its own. A raw newline would end the row, and an
    // unescaped | would start another cell and shift all that follow.
    builtin["context"] = {{"cpu", "Test\nCPU | x"},
                          {"kernel_set", "av\rx2"},
                          {"huge_pages", true},
                          {"thp", "mad\x1b[2Jvise"}};
    scratch_dir dir;
    process_result r =
        run_process({REDUZ_COMPARE, "--markdown", dir.write("one.json", one_line(builtin))});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // Starts at the line under the header, whose text the test above already checks.
    const std::string rows = r.out.substr(r.out.find("|---|"));
    EXPECT_EQ(rows,
              "|---|---|---|---|---|---|---|---|---|---|---|\n"
              "| Test\\nCPU \\| x | — | — | av\\rx2 | yes (THP mad\\x1b[2Jvise) | 6.00 | 19.0 | — "
              "| — | — | — |\n");
}

// A one-copy result of 0.1.x and an all-copies one of 0.2.0 from one machine
// and kernel set make one row.
TEST(CompareMarkdown, OldAndNewKernelSetNameMakeOneRow) {
    json one_copy = made_results().level_3_single;
    one_copy["workload"]["level"] = 1000;
    one_copy["work_bytes"] = 113944611999;
    one_copy["seconds"] = 6.0;
    one_copy["context"] = {{"cpu", "Test CPU"}};
    // Copied before either result has a kernel set, so the two differ only in copies, in seconds
    // and, once with_kernel_set has run, in the key that names the set.
    json all_copies = one_copy;
    all_copies["copies"] = 4;
    all_copies["seconds"] = 8.0;
    scratch_dir dir;
    process_result r = run_process(
        {REDUZ_COMPARE, "--markdown",
         dir.write("one.json", one_line(with_kernel_set(one_copy, "path", "sized"))),
         dir.write("all.json", one_line(with_kernel_set(all_copies, "kernel_set", "sized")))});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    const std::string rows = r.out.substr(r.out.find("|---|"));
    // One row holds both the 6.00 s of one copy and the 8.00 s of four. If the two keys were taken
    // for different fields, the results would not share a kernel set and would fall into two rows,
    // each with half of its figures missing.
    EXPECT_EQ(rows,
              "|---|---|---|---|---|---|---|---|---|---|---|\n"
              "| Test CPU | — | — | sized | — | 6.00 | 19.0 | 8.00 (4 copies) | 57.0 | — | — |\n");
}

}  // namespace
