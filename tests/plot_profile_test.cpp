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
            refusal_case{
                "MissingProfile", {"missing.csv"}, "plot-profile: cannot read missing.csv\n"},
            refusal_case{"NoProfile", {}, "usage: plot-profile PROFILE.csv [PICTURE.png]\n"},
            refusal_case{"ThreeArguments",
                         {"profile.csv", "a.png", "b.png"},
                         "usage: plot-profile PROFILE.csv [PICTURE.png]\n"})),
    [](const auto& info) {
        return std::string(kind_name(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

}  // namespace
