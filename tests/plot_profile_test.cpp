// scripts/plot-profile through its command line, on a profile that reduz
// writes, with a gnuplot of the test's own first on PATH that keeps the
// script it is given and with the real one: the paths that reach gnuplot,
// the picture it cannot write, the arguments it refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "plot_runs.h"
#include "reduz_process.h"

namespace {

// The profile of T(3), as `reduz --profile` writes it.
const std::string& profile_csv() {
    static const std::string profile = [] {
        scratch_dir dir;
        process_result r = run_reduz({"--level", "3", "--profile", dir.at("profile.csv")});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        return read_file(dir.at("profile.csv"));
    }();
    return profile;
}

// Where a string reaches the plot: the profile's name (the picture's by
// default), the profile's path beside a picture given, or the picture's path.
enum class place { csv_name, csv, picture };

const char* place_name(place where) {
    switch (where) {
        case place::csv_name:
            return "CsvName";
        case place::csv:
            return "Csv";
        case place::picture:
            return "Picture";
    }
    return "";
}

std::ostream& operator<<(std::ostream& out, place where) { return out << place_name(where); }

class PlotProfileHostile
    : public testing::TestWithParam<std::tuple<gnuplot_kind, place, hostile_string>> {};

// A path reaches gnuplot as that file's path, or is refused: nothing else is
// run or written.
TEST_P(PlotProfileHostile, RunsNothingAndWritesThePictureAlone) {
    const auto& [kind, where, hostile] = GetParam();
    if (kind == gnuplot_kind::real && !gnuplot_installed()) GTEST_SKIP() << "no gnuplot";
    const std::string csv = where == place::picture ? "profile.csv" : hostile.text + ".csv";
    const std::string picture = where == place::csv ? "profile.png" : hostile.text + ".png";
    const plot_folder folder(kind);
    folder.files.write(csv, profile_csv());
    std::vector<std::string> argv{REDUZ_PLOT_PROFILE, csv};
    if (where != place::csv_name) argv.push_back(picture);
    expect_drawn_or_refused(folder, folder.run(argv), {csv}, picture,
                            !printable(csv) || !printable(picture));
}

INSTANTIATE_TEST_SUITE_P(Strings, PlotProfileHostile,
                         testing::Combine(testing::Values(gnuplot_kind::fake, gnuplot_kind::real),
                                          testing::Values(place::csv_name, place::csv,
                                                          place::picture),
                                          testing::ValuesIn(hostile_strings())),
                         [](const auto& info) {
                             return std::string(kind_name(std::get<0>(info.param))) +
                                    place_name(std::get<1>(info.param)) +
                                    std::get<2>(info.param).name;
                         });

struct refusal_case {
    const char* name;
    std::vector<std::string> args;  // after the script, run in a folder holding profile.csv
    std::string err;                // the start of standard error
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class PlotProfileRefuses : public testing::TestWithParam<std::tuple<gnuplot_kind, refusal_case>> {};

// Exit 2, the message, nothing on standard output (where gnuplot writes a
// picture it cannot open) and no picture.
TEST_P(PlotProfileRefuses, ExitsTwoAndDrawsNothing) {
    const auto& [kind, c] = GetParam();
    if (kind == gnuplot_kind::real && !gnuplot_installed()) GTEST_SKIP() << "no gnuplot";
    const plot_folder folder(kind);
    folder.files.write("profile.csv", profile_csv());
    std::vector<std::string> argv{REDUZ_PLOT_PROFILE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    process_result r = folder.run(argv);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"profile.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotProfileRefuses,
    testing::Combine(
        testing::Values(gnuplot_kind::fake, gnuplot_kind::real),
        testing::Values(
            refusal_case{"PictureInNoFolder",
                         {"profile.csv", "/nonexistent/folder/x.png"},
                         "plot-profile: cannot write /nonexistent/folder/x.png: No such file or "
                         "directory\n"},
            refusal_case{"MissingProfile",
                         {"missing.csv"},
                         "plot-profile: cannot read missing.csv: No such file or directory\n"},
            refusal_case{"NoProfile",
                         {},
                         "usage: plot-profile [--log] [--title TEXT] PROFILE.csv [PICTURE.png]\n"},
            refusal_case{"ThreeArguments",
                         {"profile.csv", "a.png", "b.png"},
                         "usage: plot-profile [--log] [--title TEXT] PROFILE.csv [PICTURE.png]\n"},
            refusal_case{"ZerosWithoutEnd",
                         {"/dev/zero"},
                         "plot-profile: cannot read /dev/zero: not a file or a pipe\n"})),
    [](const auto& info) {
        return std::string(kind_name(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

struct script_case {
    const char* name;
    std::vector<std::string> options;  // before the profile, profile.csv
    std::string edit_from, edit_to;    // the profile with its first edit_from replaced
    int exit_status;
    std::vector<std::string> script_has;  // each in the script gnuplot got
    std::vector<std::string> script_lacks;
    std::string err_has;  // empty: nothing on standard error
};

std::ostream& operator<<(std::ostream& out, const script_case& c) { return out << c.name; }

class PlotProfileScript : public testing::TestWithParam<script_case> {};

// What is drawn of the profile of T(3), from its initial 92 bytes to its
// peak of 189: every step from 0, in the unit of the longest term or on a
// log scale, under a title naming the profile.
TEST_P(PlotProfileScript, DrawsAsTheCaseSays) {
    const script_case& c = GetParam();
    const plot_folder folder(gnuplot_kind::fake);
    std::string profile = profile_csv();
    if (!c.edit_from.empty())
        profile.replace(profile.find(c.edit_from), c.edit_from.size(), c.edit_to);
    folder.files.write("profile.csv", profile);
    std::vector<std::string> argv{REDUZ_PLOT_PROFILE};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("profile.csv");
    process_result r = folder.run(argv);
    EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
    if (c.err_has.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.err_has << " not in\n" << r.err;
    if (c.exit_status != 0) {
        EXPECT_EQ(folder.names(), std::vector<std::string>{"profile.csv"});
        return;
    }
    const std::string script = folder.script();
    for (const std::string& text : c.script_has)
        EXPECT_NE(script.find(text), std::string::npos) << text << " not in\n" << script;
    for (const std::string& text : c.script_lacks)
        EXPECT_EQ(script.find(text), std::string::npos) << text << " in\n" << script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotProfileScript,
    testing::Values(
        script_case{"StepZeroIsDrawn", {}, "", "", 0, {"\n0 92\n1 161\n"}, {"every"}, ""},
        script_case{"BytesForAShortTerm",
                    {},
                    "",
                    "",
                    0,
                    {"set ylabel \"length (B)\"\n", "using 1:($2 / 1)"},
                    {"millions", "logscale"},
                    ""},
        // A step of 3 MiB: the axis in MiB.
        script_case{"MebibytesForALongTerm",
                    {},
                    "\n11,",
                    "\n11,K,3145728\n99,",
                    0,
                    {"set ylabel \"length (MiB)\"\n", "using 1:($2 / 1048576)"},
                    {},
                    ""},
        script_case{"LogScaleInBinaryUnits",
                    {"--log"},
                    "",
                    "",
                    0,
                    {"set logscale y 2\n", "\"64 B\" 64, \"128 B\" 128, \"256 B\" 256"},
                    {},
                    ""},
        script_case{"TitleNamesTheProfile",
                    {},
                    "",
                    "",
                    0,
                    {"set title \"Length of the term at each step\\0012profile.csv\" noenhanced\n"},
                    {},
                    ""},
        script_case{"TitleGiven",
                    {"--title", "T(3) \"x\"\n!touch pwned"},
                    "",
                    "",
                    0,
                    {"\\0012T(3) \\\"x\\\"\\\\n!touch pwned\" noenhanced\n"},
                    {"profile.csv\""},
                    ""},
        script_case{"OtherHeaderIsRefused",
                    {},
                    "step,head,length",
                    "level,peak_length",
                    2,
                    {},
                    {},
                    "plot-profile: profile.csv is not the CSV of reduz --profile"},
        script_case{"LengthThatIsNoNumberIsRefused",
                    {},
                    "\n1,D,161",
                    "\n1,D,1e3",
                    2,
                    {},
                    {},
                    "plot-profile: profile.csv: line 3 is not a step of reduz --profile"}),
    [](const testing::TestParamInfo<script_case>& info) { return std::string(info.param.name); });

}  // namespace
