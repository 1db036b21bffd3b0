// The progress lines given steps and stages through the library: the time
// left goes by the work done over the whole work, not by the steps or the
// stages.
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <regex>
#include <string>
#include <thread>

#include "captured_stream.h"

namespace {

struct time_left_case {
    const char* name;
    int runs_before;  // whole runs watched before the one estimated
};

std::ostream& operator<<(std::ostream& out, const time_left_case& c) { return out << c.name; }

class ProgressTimeLeft : public testing::TestWithParam<time_left_case> {};

// A run of two steps and 1000 bytes of work whose first step works on 100 of
// them: half its steps are done but a tenth of its work, so the time left is
// nine times the time so far, where the steps would give once. The line is
// shown once a quarter of a second has gone.
TEST_P(ProgressTimeLeft, GoesByTheWork) {
    captured_stream err;
    progress_watcher progress(err.file, 2, 1000, GetParam().runs_before + 1);
    for (int r = 0; r < GetParam().runs_before; r++) {
        progress.before_run(nullptr, 900);
        progress.after_step(1, 'K', nullptr, 100);
        progress.after_step(2, 'K', nullptr, 1);
        run_record rec;
        rec.steps = 2;
        rec.final_length = 1;
        progress.after_run(rec);
    }
    progress.before_run(nullptr, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    progress.after_step(1, 'K', nullptr, 900);
    const std::string text = err.text();
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(text, figures,
                                  std::regex("step 1 of 2 \\(50\\.0 %\\), length 900, ([0-9.]+) s, "
                                             "about ([0-9.]+) s left *$")))
        << text;
    const double ratio = std::stod(figures[2]) / std::stod(figures[1]);
    EXPECT_GT(ratio, 7.5) << text;
    EXPECT_LT(ratio, 11.5) << text;
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgressTimeLeft,
                         testing::Values(time_left_case{"FirstRun", 0},
                                         time_left_case{"AfterAWholeRun", 1}),
                         [](const testing::TestParamInfo<time_left_case>& info) {
                             return std::string(info.param.name);
                         });

// The work of T(1) is 336 bytes, of T(2) 1911: once T(1) is done, the time
// left is 1911 / 336 times the time so far, where the levels would give
// once.
TEST(SweepProgress, TheTimeLeftGoesByTheLevelsWork) {
    captured_stream err;
    stage_progress progress = sweep_progress(err.file, {1, 2});
    progress.start("T(1)");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    progress.start("T(2)");
    const std::string text = err.text();
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(
        text, figures,
        std::regex("\nlevel 2 of 2, T\\(2\\), ([0-9.]+) s, about ([0-9.]+) s left\n$")))
        << text;
    const double ratio = std::stod(figures[2]) / std::stod(figures[1]);
    EXPECT_GT(ratio, 4.5) << text;
    EXPECT_LT(ratio, 7.0) << text;
}

}  // namespace
