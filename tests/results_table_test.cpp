// scripts/results-table through its command line: the table of RESULTS.md
// rebuilt from a folder of result files, one a machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "reduz_process.h"

namespace {

const std::string header =
    "| CPU | caches (L1d / L2 / L3) | memory | kernel set | huge pages | T(1000) s, 1 copy "
    "| GB/s, 1 copy | T(1000) s, all copies | GB/s, all copies | run/floor | run/piece floor |\n"
    "|---|---|---|---|---|---|---|---|---|---|---|\n";

// The rows of tests/results_fixture, in the order of its files' names; the
// AMD CPU's one-copy result is one of reduz --floor.
const std::string fixture_rows =
    "| AMD Test CPU | 32 KiB / 512 KiB / 32 MiB | 64 GiB | avx2 | yes (THP always) | 6.00 "
    "| 19.0 | 12.00 (15 copies) | 142.4 | 1.068 | 1.058 |\n"
    "| Arm Test CPU | — | — | portable | yes (THP madvise) | 10.00 | 11.4 | 25.00 (8 copies) "
    "| 36.5 | — | — |\n"
    "| Intel Test CPU | 48 KiB / 2 MiB / 480 MiB | 23.5 GiB | sized | no | 20.00 | 5.7 "
    "| 50.00 (16 copies) | 36.5 | — | — |\n";

const std::string before = "# Results\n\nHow to add a row.\n\n";
const std::string after = "\nWhat the rows are.\n";

// The names in the folder, sorted.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stale table is replaced, the text around it and the file's mode kept,
// and a second run leaves the file as the first made it.
TEST(ResultsTable, RebuildsTheTableFromEveryFileInNameOrder) {
    namespace fs = std::filesystem;
    scratch_dir dir;
    const std::string results_md = dir.write(
        "RESULTS.md",
        before + header + "| Old CPU | — | — | — | — | 1.00 | 1.0 | — | — | — | — |\n" + after);
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;
    fs::permissions(results_md, mode);
    for (int run = 0; run < 2; ++run) {
        process_result r = run_process({REDUZ_RESULTS_TABLE, REDUZ_RESULTS_FIXTURE, results_md});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(read_file(results_md), before + header + fixture_rows + after) << "run " << run;
        EXPECT_EQ(fs::status(results_md).permissions(), mode);
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"RESULTS.md"});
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

struct refusal_case {
    const char* name;
    std::string results_md;  // its text
    const char* limit;       // a shell command run first
    std::string err_has;
};

std::ostream& operator<<(std::ostream& out, const refusal_case& c) { return out << c.name; }

class ResultsTableRefuses : public testing::TestWithParam<refusal_case> {};

// A RESULTS.md that cannot be read or written: exit 2, one line, nothing on
// standard output, and the file as it was, with nothing beside it.
TEST_P(ResultsTableRefuses, KeepsTheFileAsItWas) {
    const refusal_case& c = GetParam();
    scratch_dir dir;
    const std::string results_md = dir.write("RESULTS.md", c.results_md);
    process_result r = run_process({"/bin/sh", "-c", std::string(c.limit) + " && exec \"$@\"", "sh",
                                    REDUZ_RESULTS_TABLE, REDUZ_RESULTS_FIXTURE, results_md});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.err_has << " not in\n" << r.err;
    EXPECT_EQ(read_file(results_md), c.results_md);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"RESULTS.md"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsTableRefuses,
    testing::Values(
        // Files of 1 KiB at most, so that the new table cannot be written
        // whole, whoever runs the test.
        refusal_case{"FileItCannotWrite", before + std::string(4096, '.') + "\n\n" + header + after,
                     "ulimit -f 2", "RESULTS.md: File too large"},
        refusal_case{"FileThatIsNotUtf8", "\xff\xfe" + before + header + after, "true",
                     "cannot read "}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.name); });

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
