// The report of a sweep given records through the library: a level whose
// record fails its check ends the report, written whole up to that level,
// with the level named in the failure, and the copies of a level at once
// are reported and checked together.
#include "cli/sweep_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "captured_stream.h"
#include "cli/cli_error.h"
#include "level_runs.h"
#include "measure/builtin_term.h"

namespace {

// A run of T(n), its buffers kept for its final term.
struct level_run : small_run {
    explicit level_run(int n) : small_run(level_text(n), 1 << 12) {}
};

// The sweep's level of T(n), measured as m, through the finishing path.
int finish_level(const cli_options& options, int n, const measurement& m, sweep_report& report,
                 captured_stream& out, captured_stream& err) {
    return finish_measurement(
        options, plan_of_level(options.plan, n), m, [] { return false; }, report, out.file,
        err.file);
}

// T(2), then T(3) with one step too few: the CSV or the JSON array holds both
// and is closed, standard error holds nothing without --stats.
TEST(SweepReport, AFailingLevelEndsTheReportAndIsNamed) {
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "csv");
        cli_options options;
        options.plan.sweep_levels = {2, 3, 4};
        options.json = json;
        captured_stream out, err;
        sweep_report report(options, out.file);
        const level_run good(2);
        finish_level(options, 2, {{good.rec}, run_times{{0.001}}, {}, {}, {}}, report, out, err);
        level_run altered(3);
        altered.rec.steps--;
        try {
            finish_level(options, 3, {{altered.rec}, run_times{{0.002}}, {}, {}, {}}, report, out,
                         err);
            ADD_FAILURE() << "the altered record passed";
        } catch (const cli_error& e) {
            EXPECT_EQ(e.exit_status, exit_check_failed);
            EXPECT_EQ(std::string(e.what()),
                      "result check failed: level 3: steps was 31, should be 32");
        }
        if (json) {
            const nlohmann::json levels = nlohmann::json::parse(out.text());
            ASSERT_EQ(levels.size(), 2u);
            EXPECT_EQ(levels[1]["workload"]["level"], 3);
            EXPECT_EQ(levels[1]["steps"], 31);
            EXPECT_EQ(levels[1]["check"], "formulas");
        } else {
            EXPECT_EQ(out.text(),
                      "level,peak_length,work_bytes,seconds,bytes_per_second\n"
                      "2,99,1911,0.001000000,1911000\n"
                      "3,189,5406,0.002000000,2703000\n");
        }
        EXPECT_EQ(err.text(), "");
    }
}

// Two copies of each level: the rate counts both copies' work, and a level
// whose second copy went astray fails, that copy named.
TEST(SweepReport, CopiesCountTogetherAndAStrayCopyFails) {
    cli_options options;
    options.plan.sweep_levels = {2, 3};
    options.plan.replicas = 2;
    captured_stream out, err;
    sweep_report report(options, out.file);
    const level_run two(2);
    finish_level(options, 2, {{two.rec, two.rec}, run_times{{0.001}}, {0.001, 0.001}, {}, {}},
                 report, out, err);
    level_run three(3), astray(3);
    astray.rec.steps--;
    try {
        finish_level(options, 3,
                     {{three.rec, astray.rec}, run_times{{0.002}}, {0.002, 0.002}, {}, {}}, report,
                     out, err);
        ADD_FAILURE() << "the stray copy passed";
    } catch (const cli_error& e) {
        EXPECT_EQ(e.exit_status, exit_check_failed);
        EXPECT_EQ(std::string(e.what()),
                  "result check failed: level 3: copy 2: steps was 31, should be 32");
    }
    EXPECT_EQ(out.text(),
              "level,peak_length,work_bytes,seconds,bytes_per_second\n"
              "2,99,1911,0.001000000,3822000\n"
              "3,189,5406,0.002000000,5406000\n");
}

}  // namespace
