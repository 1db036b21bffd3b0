// The command line through the real executable: each stop with its exit
// status and report, each bad input with its status and message.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/options.h"
#include "reduz_process.h"
#include "reports.h"

namespace {

using namespace std::string_literals;

struct cli_case {
    const char* name;
    std::vector<std::string> args;  // "@FILE" stands for a file holding file_bytes
    std::string file_bytes;
    std::string in_bytes;  // standard input
    int exit_status;
    std::optional<std::string> term;  // the reported term; none: nothing on stdout
    const char* err;                  // what standard error holds; "" for nothing
};

std::ostream& operator<<(std::ostream& out, const cli_case& c) { return out << c.name; }

// Runs the case's command line, with its file and standard input, and
// checks its exit status and reported term; returns its standard error.
template <class run_case>
std::string error_of_checked_run(const run_case& c) {
    scratch_dir dir;
    process_result r = run_reduz(with_file(c.args, dir, c.file_bytes), c.in_bytes);
    EXPECT_EQ(r.exit_status, c.exit_status);
    if (c.term) {
        EXPECT_EQ(reported_term(r.out), *c.term) << r.out;
    } else {
        EXPECT_EQ(r.out, "");
    }
    return r.err;
}

// 1.3 MB of groups and atoms, balanced.
const std::string groups_and_atoms = [] {
    std::string text;
    for (int i = 0; i < 100000; i++) text += "a(bc)(d(ef))g";
    return text;
}();

class Cli : public testing::TestWithParam<cli_case> {};

TEST_P(Cli, ExitsAndReportsAsTheCaseSays) {
    const cli_case& c = GetParam();
    const std::string err = error_of_checked_run(c);
    if (*c.err == '\0') {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_EQ(err, "reduz: error: "s + c.err + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cli,
    testing::Values(
        cli_case{"Done", {"--term", "S(KI)Kab"}, "", "", 0, "a", ""},
        cli_case{"EmptyTerm", {"--term", ""}, "", "", 0, "", ""},
        cli_case{"NoRule", {"--term", "Kxyz"}, "", "", 0, "xz", ""},
        cli_case{"MissingItems", {"--term", "I(SKa)"}, "", "", 0, "SKa", ""},
        cli_case{"MaxSteps", {"--term", "YI", "--max-steps", "5"}, "", "", 3, "(YI)", ""},
        cli_case{"MaxStepsZero", {"--term", "Kab", "--max-steps", "0"}, "", "", 3, "Kab", ""},
        cli_case{"MaxStepsNotReached", {"--term", "Kab", "--max-steps", "1"}, "", "", 0, "a", ""},
        cli_case{"RepeatPrintsTheFinalTermOnce",
                 {"--term", "SKKa", "--repeat", "3"},
                 "",
                 "",
                 0,
                 "a",
                 ""},
        cli_case{"FileLosesOneLf", {"--file", "@FILE"}, "KIab\n\n", "", 0, "b\n", ""},
        cli_case{"StdinLosesOneCrLf", {"--file", "-"}, "", "KIab\r\n", 0, "b", ""},
        cli_case{"FileKeepsALoneCr", {"--file", "@FILE"}, "KIab\r", "", 0, "b\r", ""},
        // Standard input is read into room that grows as it comes, past its
        // first room of 256 KiB; a NUL is found in whichever read holds it.
        cli_case{"StdinGrowsItsRoom",
                 {"--file", "-"},
                 "",
                 "I" + groups_and_atoms + "\n",
                 0,
                 groups_and_atoms,
                 ""},
        cli_case{"StdinGrowsItsRoomForTheFastEngine",
                 {"--engine", "fast", "--file", "-"},
                 "",
                 "I" + groups_and_atoms + "\n",
                 0,
                 groups_and_atoms,
                 ""},
        cli_case{"NulInALaterRead",
                 {"--file", "-"},
                 "",
                 groups_and_atoms + "\0"s + "a",
                 2,
                 std::nullopt,
                 "NUL byte in the term at offset 1300000"},
        // Doubles about every three steps until a step would overrun.
        cli_case{"Capacity",
                 {"--term", "DYSI(YS)"},
                 "",
                 "",
                 1,
                 std::nullopt,
                 "step 100 would make a term of 151481829 bytes, which does not fit the "
                 "100000000-byte buffer with its NUL"},
        cli_case{"CloseWithoutOpen",
                 {"--term", "K(a))b"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "unbalanced parentheses: ')' without its '(' at offset 4"},
        cli_case{"OpenNeverClosed",
                 {"--term", "K(a)((b)"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "unbalanced parentheses: '(' never closed at offset 4"},
        cli_case{"NulInFile",
                 {"--file", "@FILE"},
                 "K\0a"s,
                 "",
                 2,
                 std::nullopt,
                 "NUL byte in the term at offset 1"},
        cli_case{"UnreadableFile",
                 {"--file", "/nonexistent/term"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "cannot read \"/nonexistent/term\": No such file or directory"},
        // A name from outside is quoted, with its control bytes escaped.
        cli_case{"UnreadableFileWithControlBytes",
                 {"--file", "/nonexistent/\x1b[31mred\nline"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "cannot read \"/nonexistent/\\x1b[31mred\\nline\": No such file or directory"},
        cli_case{"DirectoryAsFile",
                 {"--file", "/"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "cannot read \"/\": Is a directory"},
        cli_case{"UnwritableProfile",
                 {"--term", "K", "--profile", "/nonexistent/p.csv"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "cannot write \"/nonexistent/p.csv\": No such file or directory"},
        cli_case{"UnwritableProfileWithControlBytes",
                 {"--term", "K", "--profile", "/nonexistent/\r\x1b[2Kp.csv"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "cannot write \"/nonexistent/\\r\\x1b[2Kp.csv\": No such file or directory"},
        // /dev/full opens, but every write to it fails.
        cli_case{"ProfileWriteFails",
                 {"--term", "S(KI)Kab", "--profile", "/dev/full"},
                 "",
                 "",
                 1,
                 std::nullopt,
                 "cannot write \"/dev/full\": No space left on device"},
        // An empty path names no file, for the profile as for the term.
        cli_case{
            "EmptyProfilePath",
            {"--term", "K", "--profile", ""},
            "",
            "",
            2,
            std::nullopt,
            "--profile: the path is empty; --profile takes FILE, the path of the CSV to write"},
        cli_case{"EmptyFilePath",
                 {"--file", ""},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--file: the path is empty; --file takes PATH, the file of the term, or - for "
                 "standard input"},
        cli_case{"EmptyLevel",
                 {"--level", ""},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--level: the value is empty; --level takes N, a level of T(N) from 1 to the "
                 "largest that fits the capacity (2539 at the default)"},
        // Every count is decimal: a leading 0 is no octal, 0x no hex. YI
        // comes back to itself every 3 steps: after 10 it is I(YI), after 8
        // (octal 010) (YI).
        cli_case{"MaxStepsWithALeadingZero",
                 {"--term", "YI", "--max-steps", "010"},
                 "",
                 "",
                 3,
                 "I(YI)",
                 ""},
        cli_case{"RepeatWithALeadingZero", {"--term", "K", "--repeat", "08"}, "", "", 0, "K", ""},
        cli_case{"HexCapacity",
                 {"--term", "K", "--capacity", "0x100"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--capacity: \"0x100\" is not a whole number; --capacity takes BYTES, the length "
                 "of the longest term with its NUL, from 1 to the engine's largest (1073741824 "
                 "for copy and 4611686018427387902 for fast)"},
        cli_case{"TwoTerms",
                 {"--level", "3", "--term", "K"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--level and --term do not go together: one term a run"},
        cli_case{"RepeatWithTrace",
                 {"--repeat", "2", "--trace"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--repeat and --trace do not go together: they would be timed with the runs"},
        cli_case{"FloorWithTheFastEngine",
                 {"--term", "K", "--engine", "fast", "--floor"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--floor: the fast engine has no floor: its steps copy no term, and the floors "
                 "are a run's copies alone"},
        cli_case{"FloorWithCopies",
                 {"--floor", "--copies", "1"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--floor and --copies do not go together: the floors are those of one run on "
                 "the process's own buffers"},
        cli_case{"SweepWithFloor",
                 {"--sweep", "2", "--floor"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--sweep and --floor do not go together: a sweep's rows have no floors"},
        cli_case{"FloorWithProfile",
                 {"--term", "K", "--floor", "--profile", "/dev/null"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--floor and --profile do not go together: they would be timed with the runs"},
        cli_case{"UnknownOption",
                 {"--bogus"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "unknown option \"--bogus\" (reduz --help lists the options)"},
        cli_case{"NegativeMaxSteps",
                 {"--max-steps", "-1"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--max-steps: \"-1\" is out of range; --max-steps takes N, a number of steps "
                 "from 0 to 9223372036854775807"},
        // A number beyond int64_t is refused, not taken as the largest one.
        cli_case{"MaxStepsJustBeyondInt64",
                 {"--term", "YI", "--max-steps", "9223372036854775808"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--max-steps: \"9223372036854775808\" is out of range; --max-steps takes N, a "
                 "number of steps from 0 to 9223372036854775807"},
        cli_case{"MaxStepsFarBeyondInt64",
                 {"--term", "YI", "--max-steps", "99999999999999999999"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--max-steps: \"99999999999999999999\" is out of range; --max-steps takes N, a "
                 "number of steps from 0 to 9223372036854775807"},
        cli_case{"MaxStepsLargest",
                 {"--term", "Kab", "--max-steps", "9223372036854775807"},
                 "",
                 "",
                 0,
                 "a",
                 ""},
        cli_case{"NoRuns",
                 {"--repeat", "0"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--repeat: \"0\" is out of range; --repeat takes N, a number of runs from 1 to "
                 "1000000 (every time is kept)"},
        cli_case{"RepeatBeyondInt",
                 {"--repeat", "99999999999"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--repeat: \"99999999999\" is out of range; --repeat takes N, a number of runs "
                 "from 1 to 1000000 (every time is kept)"},
        cli_case{"RepeatAboveTheLargest",
                 {"--repeat", "1000001"},
                 "",
                 "",
                 2,
                 std::nullopt,
                 "--repeat: \"1000001\" is out of range; --repeat takes N, a number of runs from "
                 "1 to 1000000 (every time is kept)"}),
    [](const testing::TestParamInfo<cli_case>& info) { return std::string(info.param.name); });

struct atom_warning_case {
    const char* name;
    std::vector<std::string> args;  // "@FILE" stands for a file holding file_bytes
    std::string file_bytes;
    std::string in_bytes;  // standard input
    int exit_status;
    std::optional<std::string> term;  // the reported term; none: nothing on stdout
    std::string err;                  // what standard error holds
};

std::ostream& operator<<(std::ostream& out, const atom_warning_case& c) { return out << c.name; }

class CliAtomWarning : public testing::TestWithParam<atom_warning_case> {};

// A blank, a tab or a byte past ASCII in a term that is read, the first one
// only, is warned of; the run and its report go on as ever.
TEST_P(CliAtomWarning, WarnsOfTheFirstAndGoesOn) {
    const atom_warning_case& c = GetParam();
    EXPECT_EQ(error_of_checked_run(c), c.err);
}

std::string atom_warning(const std::string& kind, int offset) {
    return "reduz: warning: the term holds " + kind + " at offset " + std::to_string(offset) +
           ": it is an atom, like any other byte\n";
}

// K takes the blank and x: "K x y" reduces to two blanks and y. λ is two
// bytes in UTF-8, each an item of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliAtomWarning,
    testing::Values(
        atom_warning_case{
            "Blank", {"--term", "K x y"}, "", "", 0, "  y", atom_warning("a blank", 1)},
        atom_warning_case{"Tab", {"--term", "Ka\tb"}, "", "", 0, "ab", atom_warning("a tab", 2)},
        atom_warning_case{"ByteOfUtf8",
                          {"--term", "K\xce\xbbx"},
                          "",
                          "",
                          0,
                          "\xcex",
                          atom_warning("a byte past ASCII", 1)},
        atom_warning_case{"OnlyTheFirst",
                          {"--term", "\xff a\tb"},
                          "",
                          "",
                          0,
                          "\xff a\tb",
                          atom_warning("a byte past ASCII", 0)},
        // Past the first block of 64 bytes the search takes at a time.
        atom_warning_case{"ByteOfUtf8PastABlock",
                          {"--term", "K" + std::string(70, 'a') + "\xffx\t"},
                          "",
                          "",
                          0,
                          std::string(69, 'a') + "\xffx\t",
                          atom_warning("a byte past ASCII", 71)},
        atom_warning_case{
            "TabBeforeAByteOfUtf8InALaterBlock",
            {"--term", "K" + std::string(100, 'a') + "\t" + std::string(30, 'a') + "\xff"},
            "",
            "",
            0,
            std::string(99, 'a') + "\t" + std::string(30, 'a') + "\xff",
            atom_warning("a tab", 101)},
        atom_warning_case{"None", {"--term", "S(KI)Kab"}, "", "", 0, "a", ""},
        atom_warning_case{
            "BlankInAFile", {"--file", "@FILE"}, "Kx y\n", "", 0, "xy", atom_warning("a blank", 2)},
        atom_warning_case{"PastAsciiInStandardInput",
                          {"--file", "-"},
                          "",
                          "KI\x80",
                          0,
                          "I",
                          atom_warning("a byte past ASCII", 2)},
        // The line end a file loses, and line ends within it, are no blanks.
        atom_warning_case{"NoneInAFile", {"--file", "@FILE"}, "Ka\nb\r\n", "", 0, "ab", ""},
        atom_warning_case{"WithTheFastEngine",
                          {"--term", "K x y", "--engine", "fast"},
                          "",
                          "",
                          0,
                          "  y",
                          atom_warning("a blank", 1)},
        atom_warning_case{"StoppedShort",
                          {"--term", "K x y", "--max-steps", "0"},
                          "",
                          "",
                          3,
                          "K x y",
                          atom_warning("a blank", 1)},
        // A term refused is refused alone.
        atom_warning_case{"Refused",
                          {"--term", "K (a"},
                          "",
                          "",
                          2,
                          std::nullopt,
                          "reduz: error: unbalanced parentheses: '(' never closed at offset 2\n"}),
    [](const testing::TestParamInfo<atom_warning_case>& info) {
        return std::string(info.param.name);
    });

struct refusal_case {
    const char* name;
    std::vector<std::string> args;
    const char* err;  // the message after "reduz: error: "
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class CliRefusal : public testing::TestWithParam<refusal_case> {};

// Each kind of command line that the parser refuses, in the program's words:
// the option named, with what it takes; an unknown option pointed to --help
// and to the option nearest its name.
TEST_P(CliRefusal, SaysWhatTheOptionTakes) {
    const refusal_case& c = GetParam();
    const process_result r = run_reduz(c.args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "reduz: error: "s + c.err + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliRefusal,
    testing::Values(
        refusal_case{"Misspelt",
                     {"--levle", "5"},
                     "unknown option \"--levle\"; did you mean --level? (reduz --help lists the "
                     "options)"},
        refusal_case{"MisspeltWithItsValue",
                     {"--term", "K", "--repeta=3"},
                     "unknown option \"--repeta=3\"; did you mean --repeat? (reduz --help lists "
                     "the options)"},
        refusal_case{"OneDashTooMany",
                     {"---json"},
                     "unknown option \"---json\"; did you mean --json? (reduz --help lists the "
                     "options)"},
        refusal_case{"NothingNear",
                     {"--bogus"},
                     "unknown option \"--bogus\" (reduz --help lists the options)"},
        refusal_case{
            "ShortOption", {"-x"}, "unknown option \"-x\" (reduz --help lists the options)"},
        refusal_case{"UnknownOptionWithControlBytes",
                     {"--\x1b[2J"},
                     "unknown option \"--\\x1b[2J\" (reduz --help lists the options)"},
        refusal_case{"Argument",
                     {"--term", "K", "Kab"},
                     "unexpected argument \"Kab\": reduz takes options alone (reduz --help lists "
                     "them)"},
        refusal_case{"ArgumentAfterTheEndOfOptions",
                     {"--term", "K", "--", "--json"},
                     "unexpected argument \"--json\": reduz takes options alone (reduz --help "
                     "lists them)"},
        refusal_case{"NoValue",
                     {"--level"},
                     "--level needs a value: N, a level of T(N) from 1 to the largest that fits "
                     "the capacity (2539 at the default)"},
        refusal_case{
            "NoTerm", {"--json", "--term"}, "--term needs a value: TEXT, the term to reduce"},
        refusal_case{"TwoValues",
                     {"--engine", "copy", "--engine=fast"},
                     "--engine is given more than once; it takes one NAME, copy or fast"},
        refusal_case{"NotAWholeNumber",
                     {"--level", "0x10"},
                     "--level: \"0x10\" is not a whole number; --level takes N, a level of T(N) "
                     "from 1 to the largest that fits the capacity (2539 at the default)"},
        refusal_case{"AnOptionForAValue",
                     {"--warmup", "--json"},
                     "--warmup: \"--json\" is not a whole number; --warmup takes N, a number of "
                     "untimed runs from 0 to 1000000"},
        refusal_case{"NoEngine",
                     {"--engine", "Fast"},
                     "--engine: \"Fast\" is no engine; --engine takes NAME, copy or fast"},
        refusal_case{"FlagWithAValue", {"--json=K"}, "--json is a flag and takes no value"},
        refusal_case{"Excluded",
                     {"--level", "3", "--sweep", "2"},
                     "--level and --sweep do not go together: the sweep runs the levels of its "
                     "list"},
        refusal_case{"ExcludedTheOtherWayRound",
                     {"--sweep", "2", "--level", "3"},
                     "--sweep and --level do not go together: the sweep runs the levels of its "
                     "list"}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

// Ka(x...x) reduces to a in one step: a term of exactly the buffer's size
// has no room for its NUL, one byte less fits, whatever line end follows.
TEST(Cli, TheTermMustFitTheBufferWithItsNul) {
    constexpr size_t capacity = 100'000'000;
    scratch_dir dir;
    std::string fits = "Ka(" + std::string(capacity - 5, 'x') + ")";
    process_result ok = run_reduz({"--file", dir.write("fits", fits + "\r\n")});
    EXPECT_EQ(ok.exit_status, 0);
    EXPECT_EQ(reported_term(ok.out), "a") << ok.out;
    fits.insert(3, "x");
    process_result too_long = run_reduz({"--file", dir.write("too-long", fits + "\n")});
    EXPECT_EQ(too_long.exit_status, 2);
    EXPECT_EQ(too_long.out, "");
    EXPECT_EQ(too_long.err,
              "reduz: error: the term does not fit the 100000000-byte buffer with its NUL\n");
}

// "--name=" gives the option the empty value, as "--name ''" does, whether
// that is refused or, for --term, the empty term; the next argument is never
// taken for it.
TEST(Cli, AnEmptyValueAfterEqualsIsTheEmptyValue) {
    for (const std::string option :
         {"--term", "--file", "--engine", "--level", "--capacity", "--max-steps", "--profile",
          "--repeat", "--warmup", "--copies", "--sweep"}) {
        const process_result joined = run_reduz({option + "=", "--verify"});
        const process_result apart = run_reduz({option, "", "--verify"});
        EXPECT_EQ(joined.exit_status, apart.exit_status) << option;
        EXPECT_EQ(joined.err, apart.err) << option;
        EXPECT_EQ(reported_term(joined.out), reported_term(apart.out)) << option;
    }
}

// Nothing half-done: a bad term is refused before the profile is opened.
TEST(Cli, BadInputLeavesNoProfileBehind) {
    scratch_dir dir;
    process_result r = run_reduz({"--term", "(a", "--profile", dir.at("p.csv")});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.at("p.csv")));
}

struct unwritable_case {
    const char* name;
    std::vector<std::string> args;
    redirections to;  // the stream that goes to /dev/full, or is closed
};

std::ostream& operator<<(std::ostream& out, const unwritable_case& c) { return out << c.name; }

class CliUnwritable : public testing::TestWithParam<unwritable_case> {};

// A report that cannot be written ends in status 1, and in the message when
// standard error is still there to take it; when standard error is the one
// that fails, the report on standard output is written whole first.
TEST_P(CliUnwritable, FailsWithStatusOne) {
    const unwritable_case& c = GetParam();
    process_result r = run_reduz(c.args, "", {}, c.to);
    EXPECT_EQ(r.exit_status, 1);
    if (c.to.err_path.empty()) {
        EXPECT_EQ(r.err, "reduz: error: cannot write the report: No space left on device\n");
    }
    if (c.to.out_path.empty()) {
        const nlohmann::json json = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_TRUE(reported_term(r.out) == "a" ||
                    (json.is_object() && json.value("term", "") == "a"))
            << r.out;
    }
}

// A term longer than standard output's buffer fails in the write of the
// term, not only in the final flush; x... has no rule.
INSTANTIATE_TEST_SUITE_P(
    Reports, CliUnwritable,
    testing::Values(
        unwritable_case{"Text", {"--term", "SKKa"}, {"/dev/full", ""}},
        unwritable_case{"LongTerm", {"--term", std::string(100000, 'x')}, {"/dev/full", ""}},
        unwritable_case{"Json", {"--term", "SKKa", "--json"}, {"/dev/full", ""}},
        unwritable_case{"Stats", {"--term", "SKKa", "--stats"}, {"", "/dev/full"}},
        unwritable_case{"Trace", {"--term", "SKKa", "--trace"}, {"", "/dev/full"}},
        unwritable_case{"TraceJson", {"--term", "SKKa", "--trace", "--json"}, {"", "/dev/full"}},
        unwritable_case{"TraceClosed", {"--term", "SKKa", "--trace"}, {"", "&-"}},
        unwritable_case{"StatsClosed", {"--term", "SKKa", "--stats", "--json"}, {"", "&-"}},
        unwritable_case{"Help", {"--help"}, {"/dev/full", ""}},
        unwritable_case{"Version", {"--version"}, {"/dev/full", ""}},
        unwritable_case{"KernelSets", {"--list-kernel-sets"}, {"/dev/full", ""}}),
    [](const testing::TestParamInfo<unwritable_case>& info) {
        return std::string(info.param.name);
    });

// Every option the command line defines has a line of --help.
TEST(Cli, HelpGivesEveryOptionALine) {
    process_result r = run_reduz({"--help"});
    EXPECT_EQ(r.exit_status, 0);
    for (const std::string& option : option_names()) {
        std::regex line("\n  (-h,)?" + option + "( [A-Za-z|]+)? +[a-z][^\n]+\n");
        EXPECT_TRUE(std::regex_search(r.out, line)) << option;
    }
}

// --help fits a terminal of 80 columns.
TEST(Cli, HelpFitsEightyColumns) {
    const process_result r = run_reduz({"--help"});
    EXPECT_EQ(r.exit_status, 0);
    std::istringstream lines(r.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); count++) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GE(count, 30);
}

// --help lists the exit statuses one a line, in order: those of the table,
// then the signal's.
TEST(Cli, HelpListsTheExitStatusesInOrder) {
    const std::string help = run_reduz({"--help"}).out;
    const size_t start = help.find("\nExit status:\n");
    ASSERT_NE(start, std::string::npos) << help;
    const std::string block = help.substr(start, help.find("\n\n", start + 1) - start);
    std::vector<std::string> listed;
    const std::regex status_line("\n  ([0-9]+(?:\\+N)?) +[a-z-]");
    for (std::sregex_iterator it(block.begin(), block.end(), status_line), end; it != end; ++it)
        listed.push_back((*it)[1]);
    std::vector<std::string> expected;
    for (const exit_status_meaning& e : exit_statuses) {
        if (!expected.empty()) {
            EXPECT_LT(std::stoi(expected.back()), e.status);
        }
        expected.push_back(std::to_string(e.status));
    }
    expected.push_back("128+N");
    EXPECT_EQ(listed, expected) << block;
}

// The bash completion names every option of --help, bash reads it, and it
// completes the options and the engines' names.
TEST(Cli, TheBashCompletionCompletesTheOptions) {
    const process_result script = run_reduz({"--completion", "bash"});
    ASSERT_EQ(script.exit_status, 0) << script.err;
    for (const std::string& option : option_names())
        EXPECT_NE(script.out.find(" " + option + " "), std::string::npos) << option;
    scratch_dir dir;
    const std::string path = dir.write("reduz", script.out);
    EXPECT_EQ(run_process({"/bin/bash", "-n", path}).exit_status, 0);
    const auto completed = [&](const std::string& words) {
        return run_process({"/bin/bash", "-c",
                            "source \"$0\"; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _reduz; "
                                "echo \"${COMPREPLY[*]}\"",
                            path})
            .out;
    };
    EXPECT_EQ(completed("reduz --term K --engine ''"), "copy fast\n");
    EXPECT_EQ(completed("reduz --le"), "--level\n");
    EXPECT_EQ(completed("reduz --level ''"), "\n");
}

// A value that each option takes in a run, for the options that exclude
// each other.
const std::map<std::string, std::vector<std::string>> option_samples = {
    {"--level", {"--level", "2"}},   {"--term", {"--term", "K"}},
    {"--file", {"--file", "-"}},     {"--max-steps", {"--max-steps", "1"}},
    {"--trace", {"--trace"}},        {"--profile", {"--profile", "/dev/null"}},
    {"--progress", {"--progress"}},  {"--repeat", {"--repeat", "2"}},
    {"--copies", {"--copies", "1"}}, {"--sweep", {"--sweep", "2"}},
    {"--floor", {"--floor"}},
};

// Each pair that the footer of --help says excludes each other is refused
// before anything runs, whichever comes first.
TEST(Cli, TheExclusionsOfTheHelpAreRefused) {
    const std::string help = run_reduz({"--help"}).out;
    const std::regex exclusion_line("\n(--[a-z-]+) takes (no|neither|none of) ([^:]+):");
    int pairs = 0;
    for (std::sregex_iterator it(help.begin(), help.end(), exclusion_line), end; it != end; ++it) {
        const std::string option = (*it)[1];
        const std::string excluded_list = (*it)[3];
        const std::regex name("--[a-z-]+");
        for (std::sregex_iterator e(excluded_list.begin(), excluded_list.end(), name);
             e != std::sregex_iterator(); ++e) {
            std::vector<std::string> args = option_samples.at(option);
            const std::vector<std::string>& other = option_samples.at(e->str());
            args.insert(args.end(), other.begin(), other.end());
            const process_result refused = run_reduz(args, "K");
            EXPECT_EQ(refused.exit_status, 2) << option << " with " << e->str();
            EXPECT_EQ(refused.out, "") << option << " with " << e->str();
            pairs++;
        }
    }
    EXPECT_GE(pairs, 10);
}

TEST(Cli, VersionPrintsTheVersion) {
    process_result r = run_reduz({"--version"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "reduz " REDUZ_VERSION "\n");
}

}  // namespace
