// The scripts as `make install` puts them below a prefix, run from there with
// what they import: compare, and plot-sweep and plot-profile with a gnuplot
// of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot_runs.h"
#include "reduz_process.h"

namespace {

TEST(InstalledScripts, RunFromTheirPrefix) {
    scratch_dir prefix;
    const process_result installed =
        run_process({"/bin/sh", "-c", "exec cmake --install \"$0\" --prefix \"$1\"",
                     REDUZ_BINARY_DIR, prefix.path});
    ASSERT_EQ(installed.exit_status, 0) << installed.err;
    const std::string bin = prefix.at("bin/");

    const process_result table = run_process(
        {bin + "reduz-compare", "--markdown", REDUZ_RESULTS_FIXTURE "/amd-test-cpu.json"});
    EXPECT_EQ(table.exit_status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("| CPU |", 0), 0u) << table.out;

    const plot_folder folder(gnuplot_kind::fake);
    folder.files.write("sweep.csv", run_reduz({"--sweep", "2,3"}).out);
    const process_result plot =
        folder.run({bin + "reduz-plot-sweep", "--caches", "49152,2097152,0", "sweep.csv"});
    EXPECT_EQ(plot.exit_status, 0) << plot.err;
    EXPECT_EQ(plot.out, "sweep.png\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"sweep.csv", "sweep.png"}));

    scratch_dir runs;
    run_reduz({"--level", "2", "--profile", runs.at("profile.csv")});
    folder.files.write("profile.csv", read_file(runs.at("profile.csv")));
    const process_result profile = folder.run({bin + "reduz-plot-profile", "profile.csv"});
    EXPECT_EQ(profile.exit_status, 0) << profile.err;
    EXPECT_EQ(profile.out, "profile.png\n");
}

}  // namespace
