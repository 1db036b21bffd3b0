// scripts/results-table through its command line: the table of RESULTS.md
// rebuilt from a folder of result files, one a machine.
#include <gtest/gtest.h>

#include <string>

#include "reduz_process.h"

namespace {

const std::string header =
    "| CPU | caches (L1d / L2 / L3) | memory | kernel set | huge pages | T(1000) s, 1 copy "
    "| GB/s, 1 copy | T(1000) s, all copies | GB/s, all copies | run/floor |\n"
    "|---|---|---|---|---|---|---|---|---|---|\n";

// The rows of tests/results_fixture, in the order of its files' names.
const std::string fixture_rows =
    "| AMD Test CPU | 32 KiB / 512 KiB / 32 MiB | 64 GiB | avx2 | yes (THP always) | 6.00 "
    "| 19.0 | 12.00 (15 copies) | 142.4 | — |\n"
    "| Arm Test CPU | — | — | portable | yes (THP madvise) | 10.00 | 11.4 | 25.00 (8 copies) "
    "| 36.5 | — |\n"
    "| Intel Test CPU | 48 KiB / 2 MiB / 480 MiB | 23.5 GiB | sized | no | 20.00 | 5.7 "
    "| 50.00 (16 copies) | 36.5 | — |\n";

const std::string before = "# Results\n\nHow to add a row.\n\n";
const std::string after = "\nWhat the rows are.\n";

// The stale table is replaced, the text around it kept, and a second run
// leaves the file as the first made it.
TEST(ResultsTable, RebuildsTheTableFromEveryFileInNameOrder) {
    scratch_dir dir;
    const std::string results_md = dir.write(
        "RESULTS.md",
        before + header + "| Old CPU | — | — | — | — | 1.00 | 1.0 | — | — | — |\n" + after);
    for (int run = 0; run < 2; ++run) {
        process_result r = run_process({REDUZ_RESULTS_TABLE, REDUZ_RESULTS_FIXTURE, results_md});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(read_file(results_md), before + header + fixture_rows + after) << "run " << run;
    }
}

// A file compare refuses leaves RESULTS.md as it was.
TEST(ResultsTable, KeepsTheTableWhenAFileIsNoResult) {
    scratch_dir dir;
    const std::string text = before + header + fixture_rows + after;
    const std::string results_md = dir.write("RESULTS.md", text);
    dir.write("machine.json", "{\"seconds\": 1}\n");
    process_result r = run_process({REDUZ_RESULTS_TABLE, dir.path, results_md});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.err.find("machine.json is not a reduz result"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(results_md), text);
}

// The repository's RESULTS.md holds the table its results/ make.
TEST(ResultsTable, RepositoryTableIsUpToDate) {
    scratch_dir dir;
    const std::string text = read_file(REDUZ_SOURCE_DIR "/RESULTS.md");
    const std::string results_md = dir.write("RESULTS.md", text);
    process_result r = run_process({REDUZ_RESULTS_TABLE, REDUZ_SOURCE_DIR "/results", results_md});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(read_file(results_md), text) << "run scripts/results-table";
}

}  // namespace
