// The command line's finishing path, given records of T(3) altered through
// the library: a wrong record is reported as it stands, then fails with
// status 4.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "captured_stream.h"
#include "cli/cli_error.h"
#include "cli/report.h"
#include "driver/builtin_term.h"
#include "level_runs.h"
#include "reports.h"

namespace {

// The record of T(3) under a step limit, with its steps one short when
// altered, checked against the other engine too with verify, and what check
// and report must make of it.
struct check_case {
    const char* name;
    int64_t max_steps;
    bool altered;
    bool verify;
    const char* basis;
    int exit_status;  // exit_check_failed: thrown after the reports
    const char* failure;
};

std::ostream& operator<<(std::ostream& out, const check_case& c) { return out << c.name; }

class FinishMeasurement : public testing::TestWithParam<check_case> {};

// T(3) takes 32 steps; stopped after 10, it has nothing to be checked against
// but the other engine's run.
TEST_P(FinishMeasurement, ReportsTheRecordThenItsCheck) {
    const check_case& c = GetParam();
    small_run run(level_text(3), 1 << 12, c.max_steps);
    run_record& rec = run.rec;
    if (c.altered) rec.steps--;
    cli_options options;
    options.source = term_source::level;
    options.plan.level = 3;
    options.plan.max_steps = c.max_steps;
    options.json = true;
    options.stats = true;
    options.plan.verify = c.verify;
    const measurement m{{rec}, run_times{{0.001}}, {}, false};
    captured_stream out, err;
    run_report writer(options, out.file);
    int status = 0;
    try {
        status = finish_measurement(options, options.plan, m, writer, out.file, err.file);
        EXPECT_EQ(*c.failure, '\0');
    } catch (const cli_error& e) {
        status = e.exit_status;
        EXPECT_EQ(e.what(), std::string(c.failure));
    }
    EXPECT_EQ(status, c.exit_status);
    const nlohmann::json report = nlohmann::json::parse(out.text());
    EXPECT_EQ(report["check"], c.basis);
    EXPECT_EQ(report["steps"], rec.steps);
    EXPECT_NE(err.text().find("\ncheck: " + std::string(c.basis) + "\n"), std::string::npos)
        << err.text();
}

INSTANTIATE_TEST_SUITE_P(
    Records, FinishMeasurement,
    testing::Values(
        check_case{"WholeRun", no_step_limit, false, false, "formulas", exit_ok, ""},
        check_case{"WholeRunAltered", no_step_limit, true, false, "formulas", exit_check_failed,
                   "result check failed: steps was 31, should be 32"},
        check_case{"LimitAtItsSteps", 32, false, false, "formulas", exit_ok, ""},
        check_case{"StoppedShortAltered", 10, true, false, "none", exit_limited, ""},
        check_case{"VerifiedWholeRun", no_step_limit, false, true, "engines", exit_ok, ""},
        check_case{"VerifiedStoppedShort", 10, false, true, "engines", exit_limited, ""},
        // The formulas are checked first, then the other engine's run.
        check_case{"VerifiedWholeRunAltered", no_step_limit, true, true, "engines",
                   exit_check_failed, "result check failed: steps was 31, should be 32"},
        check_case{"VerifiedStoppedShortAltered", 10, true, true, "engines", exit_check_failed,
                   "result check failed: the copy engine's run against the fast engine's: steps "
                   "was 9, should be 10"}),
    [](const testing::TestParamInfo<check_case>& info) { return std::string(info.param.name); });

// The plain report is written whole before the failure.
TEST(FinishMeasurement, TheTextReportComesBeforeTheFailure) {
    small_run run(level_text(3), 1 << 12);
    run_record& rec = run.rec;
    rec.work_bytes++;
    cli_options options;
    options.source = term_source::level;
    options.plan.level = 3;
    const measurement m{{rec}, run_times{{0.001}}, {}, false};
    captured_stream out, err;
    run_report writer(options, out.file);
    EXPECT_THROW(finish_measurement(options, options.plan, m, writer, out.file, err.file),
                 cli_error);
    EXPECT_EQ(reported_term(out.text()), "K") << out.text();
    EXPECT_EQ(err.text(), "");
}

}  // namespace
