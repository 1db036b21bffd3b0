// scripts/plot-sweep through its command line, on sweeps that reduz writes,
// with a gnuplot of the test's own first on PATH that keeps the script it
// is given: the cache sizes it marks, from the JSON or from --caches, the
// size axis that holds them, and the title; the strings of a sweep and the
// paths that reach gnuplot, with that gnuplot and with the real one; the
// sweeps it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "plot_runs.h"
#include "reduz_process.h"

namespace {

using nlohmann::json;

// The sweep of levels 2 and 3 as JSON, with the caches of a made-up machine
// (an L3 the system did not name), and as CSV.
const json& json_sweep() {
    static const json sweep = [] {
        process_result r = run_reduz({"--sweep", "2,3", "--json"});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        json levels = json::parse(r.out);
        for (json& level : levels)
            level["context"]["caches"] = {{"l1d", 49152}, {"l2", 2097152}, {"l3", 0}};
        return levels;
    }();
    return sweep;
}

const std::string& csv_sweep() {
    static const std::string sweep = run_reduz({"--sweep", "2,3"}).out;
    return sweep;
}

// Each cache marked where the working set, twice the peak, fills it.
const std::string l1d_mark = "set arrow from 24576, graph 0";
const std::string l1d_label = "\"L1d 48 KiB\" at 24576,";
const std::string l2_label = "\"L2 2 MiB\" at 1048576,";
const std::string l3_label = "\"L3 35.8 MiB\" at 18743296,";

// The sweep whose levels 2 and 3 ran at the rates given.
std::function<json(json)> at_rates(double level_2, double level_3) {
    return [=](json sweep) {
        sweep[0]["bytes_per_second"] = level_2;
        sweep[1]["bytes_per_second"] = level_3;
        return sweep;
    };
}

struct plot_case {
    const char* name;
    const char* file;  // .json: json_sweep(); .csv: csv_sweep()
    std::vector<std::string> options;
    int exit_status;
    std::vector<std::string> script_has;  // each in the script gnuplot got
    std::vector<std::string> script_lacks;
    std::string err_has;                       // empty: nothing on standard error
    std::function<json(json)> edit = nullptr;  // of the JSON sweep
};

// The x range the script sets, from to; none: 0 to -1.
std::pair<double, double> x_range(const std::string& script) {
    std::smatch range;
    if (!std::regex_search(script, range, std::regex("\nset xrange \\[([0-9.e+]+):([0-9.e+]+)\\]")))
        return {0, -1};
    return {std::stod(range[1]), std::stod(range[2])};
}

// The sizes the script marks caches at.
std::vector<double> marked_sizes(const std::string& script) {
    std::vector<double> sizes;
    const std::regex mark("set arrow from ([0-9]+), graph 0");
    for (auto m = std::sregex_iterator(script.begin(), script.end(), mark);
         m != std::sregex_iterator(); ++m)
        sizes.push_back(std::stod((*m)[1]));
    return sizes;
}

std::ostream& operator<<(std::ostream& out, const plot_case& c) { return out << c.name; }

class PlotSweep : public testing::TestWithParam<plot_case> {};

// The picture's path is taken literally by gnuplot: a quote in it can end
// no string and start no command of its own.
TEST(PlotSweepPath, APathWithQuotesStaysOnePath) {
    scratch_dir dir;
    const std::string gnuplot =
        dir.write("gnuplot", "#!/bin/sh\ncat > \"$(dirname \"$0\")/gnuplot.input\"\n");
    std::filesystem::permissions(gnuplot, std::filesystem::perms::owner_all);
    const std::string sweep = dir.write("sweep.json", json_sweep().dump() + "\n");
    const std::string picture = dir.at("a\"; system(\"touch pwned\"); b'c.png");
    process_result r = run_process({REDUZ_PLOT_SWEEP, sweep, picture}, "",
                                   {"PATH=" + dir.path + ":" + std::getenv("PATH")});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    const std::string script = read_file(dir.at("gnuplot.input"));
    EXPECT_NE(script.find("set output \"" + dir.at("a\\\"; system(\\\"touch pwned\\\"); b'c.png") +
                          "\"\n"),
              std::string::npos)
        << script;
}

TEST_P(PlotSweep, MarksTheCachesAsTheCaseSays) {
    const plot_case& c = GetParam();
    scratch_dir dir;
    const std::string gnuplot =
        dir.write("gnuplot", "#!/bin/sh\ncat > \"$(dirname \"$0\")/gnuplot.input\"\n");
    std::filesystem::permissions(gnuplot, std::filesystem::perms::owner_all);
    const std::string file = c.file;
    const json sweep_json = c.edit ? c.edit(json_sweep()) : json_sweep();
    const std::string sweep =
        dir.write(file, file.ends_with(".json") ? sweep_json.dump() + "\n" : csv_sweep());
    std::vector<std::string> argv{REDUZ_PLOT_SWEEP};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(sweep);
    process_result r = run_process(argv, "", {"PATH=" + dir.path + ":" + std::getenv("PATH")});
    EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
    if (c.err_has.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.err_has << " not in\n" << r.err;
    if (c.exit_status != 0) {
        EXPECT_EQ(r.out, "");
        return;
    }
    EXPECT_EQ(r.out, dir.at("sweep.png") + "\n");
    const std::string script = read_file(dir.at("gnuplot.input"));
    EXPECT_NE(script.find("set output \"" + dir.at("sweep.png") + "\""), std::string::npos);
    for (const json& level : json_sweep())
        EXPECT_NE(script.find("\n" + std::to_string(level["peak_length"].get<int>()) + " "),
                  std::string::npos)
            << "no point of level " << level["workload"]["level"] << " in\n"
            << script;
    // The axis holds every point and every cache mark, past the data or not.
    const auto [from, to] = x_range(script);
    for (const json& level : json_sweep()) {
        EXPECT_LE(from, level["peak_length"].get<double>()) << script;
        EXPECT_GE(to, level["peak_length"].get<double>()) << script;
    }
    for (double size : marked_sizes(script)) {
        EXPECT_LE(from, size) << script;
        EXPECT_GE(to, size) << script;
    }
    for (const std::string& text : c.script_has)
        EXPECT_NE(script.find(text), std::string::npos) << text << " not in\n" << script;
    for (const std::string& text : c.script_lacks)
        EXPECT_EQ(script.find(text), std::string::npos) << text << " in\n" << script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotSweep,
    testing::Values(plot_case{"JsonGivesItsCaches",
                              "sweep.json",
                              {},
                              0,
                              {l1d_mark, l1d_label, l2_label},
                              {"\"L3 "},
                              ""},
                    // Binary units, as the marks have: 1 KiB at 1024, no
                    // decimal prefix of gnuplot's.
                    plot_case{"SizesInBinaryUnits",
                              "sweep.json",
                              {},
                              0,
                              {"set logscale x 2\n", "\"1 KiB\" 1024", "\"1 MiB\" 1048576"},
                              {"%c", "logscale x 10"},
                              ""},
                    // The machine, engine and copies, as gnuplot prints them
                    // literally (@ and _ are markup to its enhanced text).
                    plot_case{
                        "JsonTitleNamesTheMachineEngineAndCopies",
                        "sweep.json",
                        {},
                        0,
                        {"It's \\\"CPU\\\" @ 2.40GHz_x, fast engine, 4 copies\" noenhanced\n"},
                        {},
                        "",
                        [](json sweep) {
                            for (json& level : sweep) {
                                level["context"]["cpu"] = "It's \"CPU\" @ 2.40GHz_x";
                                level["workload"]["engine"] = "fast";
                                level["copies"] = 4;
                            }
                            return sweep;
                        }},
                    plot_case{"JsonTitleOfOneCopy",
                              "sweep.json",
                              {},
                              0,
                              {", copy engine, 1 copy\" noenhanced\n"},
                              {},
                              ""},
                    plot_case{"CsvTitleNamesNoMachine",
                              "sweep.csv",
                              {"--caches", "49152,2097152,37486592"},
                              0,
                              {"set title \"GB/s of work against the longest term of the run\"\n"},
                              {" engine", " cop"},
                              ""},
                    // Past the points the curve stays at the last one's
                    // rate: a label where it is high goes to the bottom.
                    plot_case{"LabelBelowAHighCurve",
                              "sweep.json",
                              {},
                              0,
                              {l1d_label + " graph 0.03 left"},
                              {"graph 0.97"},
                              "",
                              at_rates(1e9, 4e9)},
                    plot_case{"LabelAboveALowCurve",
                              "sweep.json",
                              {},
                              0,
                              {l1d_label + " graph 0.97 right"},
                              {"graph 0.03"},
                              "",
                              at_rates(4e9, 1e8)},
                    plot_case{"JsonPeakThatIsNoLength",
                              "sweep.json",
                              {},
                              2,
                              {},
                              {},
                              "sweep.json: a report whose peak_length is not a length",
                              [](json sweep) {
                                  sweep[1]["peak_length"] = "189";
                                  return sweep;
                              }},
                    plot_case{"CsvTakesTheCachesGiven",
                              "sweep.csv",
                              {"--caches", "49152,2097152,37486592"},
                              0,
                              {l1d_mark, l1d_label, l2_label, l3_label},
                              {},
                              ""},
                    plot_case{"CsvWithoutCachesMarksNone",
                              "sweep.csv",
                              {},
                              0,
                              {},
                              {"set arrow", "set label"},
                              "has no cache sizes and no --caches was given: no cache is marked"},
                    plot_case{"JsonRefusesCachesGiven",
                              "sweep.json",
                              {"--caches", "49152,2097152,37486592"},
                              2,
                              {},
                              {},
                              "--caches is for the CSV"},
                    plot_case{"BadCachesAreRefused",
                              "sweep.csv",
                              {"--caches", "48K,2M,0"},
                              2,
                              {},
                              {},
                              "give three sizes in bytes"}),
    [](const testing::TestParamInfo<plot_case>& info) { return std::string(info.param.name); });

// Where a string reaches the plot: a field of every report, the sweep's
// name (the picture's by default), or the picture's path.
enum class place { cpu, engine, copies, sweep_name, picture };

const char* place_name(place where) {
    switch (where) {
        case place::cpu:
            return "Cpu";
        case place::engine:
            return "Engine";
        case place::copies:
            return "Copies";
        case place::sweep_name:
            return "SweepName";
        case place::picture:
            return "Picture";
    }
    return "";
}

std::ostream& operator<<(std::ostream& out, place where) { return out << place_name(where); }

class PlotSweepHostile
    : public testing::TestWithParam<std::tuple<gnuplot_kind, place, hostile_string>> {};

// A string of the sweep reaches gnuplot as text that the title shows, a path
// as that file's path, or refused: nothing else is run or written.
TEST_P(PlotSweepHostile, RunsNothingAndWritesThePictureAlone) {
    const auto& [kind, where, hostile] = GetParam();
    if (kind == gnuplot_kind::real && !gnuplot_installed()) GTEST_SKIP() << "no gnuplot";
    json sweep = json_sweep();
    for (json& level : sweep) {
        if (where == place::cpu) level["context"]["cpu"] = hostile.text;
        if (where == place::engine) level["workload"]["engine"] = hostile.text;
        if (where == place::copies) level["copies"] = hostile.text;
    }
    const bool named = where == place::sweep_name;
    const std::string sweep_name = named ? hostile.text + ".json" : "sweep.json";
    const std::string picture =
        named || where == place::picture ? hostile.text + ".png" : "sweep.png";
    const plot_folder folder(kind);
    folder.files.write(sweep_name, sweep.dump() + "\n");
    std::vector<std::string> argv{REDUZ_PLOT_SWEEP, sweep_name};
    if (where == place::picture) argv.push_back(picture);
    expect_drawn_or_refused(folder, folder.run(argv), {sweep_name}, picture, !printable(picture));
}

INSTANTIATE_TEST_SUITE_P(Strings, PlotSweepHostile,
                         testing::Combine(testing::Values(gnuplot_kind::fake, gnuplot_kind::real),
                                          testing::Values(place::cpu, place::engine, place::copies,
                                                          place::sweep_name, place::picture),
                                          testing::ValuesIn(hostile_strings())),
                         [](const auto& info) {
                             return std::string(kind_name(std::get<0>(info.param))) +
                                    place_name(std::get<1>(info.param)) +
                                    std::get<2>(info.param).name;
                         });

class PlotSweepPicture : public testing::TestWithParam<gnuplot_kind> {};

// A picture in a folder that is not there: one line, and no picture on
// standard output, which gnuplot writes to when it cannot open the file.
TEST_P(PlotSweepPicture, InNoFolderIsRefusedWithOneLine) {
    if (GetParam() == gnuplot_kind::real && !gnuplot_installed()) GTEST_SKIP() << "no gnuplot";
    const plot_folder folder(GetParam());
    folder.files.write("sweep.json", json_sweep().dump() + "\n");
    process_result r = folder.run({REDUZ_PLOT_SWEEP, "sweep.json", "/nonexistent/folder/x.png"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "plot-sweep: cannot write /nonexistent/folder/x.png: No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlotSweepPicture,
                         testing::Values(gnuplot_kind::fake, gnuplot_kind::real),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

struct refusal_case {
    const char* name;
    std::function<std::string(std::string)> text;  // of the JSON sweep as written
    std::string err_has;
    std::string sweep = "sweep.json";  // what is read in place of the sweep written
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class PlotSweepRefuses : public testing::TestWithParam<refusal_case> {};

// The text with its first `from` replaced by `to`.
std::function<std::string(std::string)> replaced(const std::string& from, const std::string& to) {
    return [=](std::string text) { return text.replace(text.find(from), from.size(), to); };
}

// A figure out of any range reduz writes, or a file that is no file of
// results: exit 2 and one line, nothing drawn.
TEST_P(PlotSweepRefuses, ExitsTwoWithOneLine) {
    const refusal_case& c = GetParam();
    const plot_folder folder(gnuplot_kind::fake);
    folder.files.write("sweep.json", c.text(json_sweep().dump() + "\n"));
    // Under a limit of memory and of time, which a read without end reaches.
    process_result r = folder.run({"/bin/sh", "-c", "ulimit -v 4000000 && exec \"$@\"", "sh",
                                   "/usr/bin/timeout", "60", REDUZ_PLOT_SWEEP, c.sweep});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.err_has << " not in\n" << r.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"sweep.json"});
}

const std::string four_hundred_digits = "1" + std::string(399, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotSweepRefuses,
    testing::Values(
        refusal_case{"CacheOfFourHundredDigits",
                     replaced("\"l2\":2097152", "\"l2\":" + four_hundred_digits),
                     "sweep.json: context.caches.l2 is not a size in bytes"},
        refusal_case{"CacheOf2To63", replaced("\"l1d\":49152", "\"l1d\":9223372036854775808"),
                     "context.caches.l1d is not a size in bytes"},
        refusal_case{"PeakOfFourHundredDigits",
                     replaced("\"peak_length\":189", "\"peak_length\":" + four_hundred_digits),
                     "a report whose peak_length is not a length"},
        refusal_case{"RateOfFourHundredDigits",
                     [](std::string text) {
                         const std::size_t at = text.find("\"bytes_per_second\":") + 19;
                         return text.replace(at, text.find(',', at) - at, four_hundred_digits);
                     },
                     "a report whose bytes_per_second is not a rate"},
        refusal_case{"NumberOf5000Digits",
                     replaced("\"peak_length\":189", "\"peak_length\":" + std::string(5000, '1')),
                     "sweep.json: a number of more than 4300 digits"},
        refusal_case{"ZerosWithoutEnd", [](std::string text) { return text; },
                     "cannot read /dev/zero: not a file or a pipe", "/dev/zero"}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

}  // namespace
