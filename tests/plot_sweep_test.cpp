// scripts/plot-sweep through its command line, on sweeps that reduz writes,
// with a gnuplot of the test's own first on PATH that keeps the script it
// is given: the cache sizes it marks, from the JSON or from --caches, the
// size axis that holds them, and the title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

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

const std::string l1d_mark = "set arrow from 49152, graph 0";
const std::string l1d_label = "\"L1d 48 KiB\" at 49152,";
const std::string l2_label = "\"L2 2 MiB\" at 2097152,";
const std::string l3_label = "\"L3 35.8 MiB\" at 37486592,";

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
    EXPECT_NE(
        script.find("set output '" + dir.at("a\"; system(\"touch pwned\"); b''c.png") + "'\n"),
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
    if (c.exit_status != 0) return;
    EXPECT_EQ(r.out, dir.at("sweep.png") + "\n");
    const std::string script = read_file(dir.at("gnuplot.input"));
    EXPECT_NE(script.find("set output '" + dir.at("sweep.png") + "'"), std::string::npos);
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
                    plot_case{"JsonTitleNamesTheMachineEngineAndCopies",
                              "sweep.json",
                              {},
                              0,
                              {"'It''s \"CPU\" @ 2.40GHz_x, fast engine, 4 copies' noenhanced\n"},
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
                              {", copy engine, 1 copy' noenhanced\n"},
                              {},
                              ""},
                    plot_case{"CsvTitleNamesNoMachine",
                              "sweep.csv",
                              {"--caches", "49152,2097152,37486592"},
                              0,
                              {"set title \"GB/s of work against the longest term of the run\"\n"},
                              {" engine", " cop"},
                              ""},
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

}  // namespace
