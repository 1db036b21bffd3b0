// scripts/plot-sweep through its command line, on sweeps that reduz writes,
// with a gnuplot of the test's own first on PATH that keeps the script it
// is given: the cache sizes it marks, from the JSON or from --caches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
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
    std::string err_has;  // empty: nothing on standard error
};

std::ostream& operator<<(std::ostream& out, const plot_case& c) { return out << c.name; }

class PlotSweep : public testing::TestWithParam<plot_case> {};

TEST_P(PlotSweep, MarksTheCachesAsTheCaseSays) {
    const plot_case& c = GetParam();
    scratch_dir dir;
    const std::string gnuplot =
        dir.write("gnuplot", "#!/bin/sh\ncat > \"$(dirname \"$0\")/gnuplot.input\"\n");
    std::filesystem::permissions(gnuplot, std::filesystem::perms::owner_all);
    const std::string file = c.file;
    const std::string sweep =
        dir.write(file, file.ends_with(".json") ? json_sweep().dump() + "\n" : csv_sweep());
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
    EXPECT_NE(script.find("set output \"" + dir.at("sweep.png") + "\""), std::string::npos);
    for (const json& level : json_sweep())
        EXPECT_NE(script.find("\n" + std::to_string(level["peak_length"].get<int>()) + " "),
                  std::string::npos)
            << "no point of level " << level["workload"]["level"] << " in\n"
            << script;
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
