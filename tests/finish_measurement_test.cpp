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
#include "level_runs.h"
#include "measure/builtin_term.h"
#include "reports.h"

namespace {

// The buffers' huge pages as a report asks for them: none, for records made
// without a measurer.
bool no_huge_pages() { return false; }

// The record of T(3) under a step limit, with its steps one short when
// altered, checked against the other engine too with verify, and what check
// and report must make of it.
struct check_case {
    const char* name;
    std::optional<int64_t> max_steps;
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
    options.plan.term = family_level{3};
    options.plan.max_steps = c.max_steps;
    options.json = true;
    options.stats = true;
    options.plan.verify = c.verify;
    const measurement m{{rec}, run_times{{0.001}}, {}, {}, {}};
    captured_stream out, err;
    run_report writer(options, out.file);
    int status = 0;
    try {
        status =
            finish_measurement(options, options.plan, m, no_huge_pages, writer, out.file, err.file);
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
        check_case{"WholeRun", std::nullopt, false, false, "formulas", exit_ok, ""},
        check_case{"WholeRunAltered", std::nullopt, true, false, "formulas", exit_check_failed,
                   "result check failed: steps was 31, should be 32"},
        check_case{"LimitAtItsSteps", 32, false, false, "formulas", exit_ok, ""},
        check_case{"StoppedShortAltered", 10, true, false, "none", exit_limited, ""},
        check_case{"VerifiedWholeRun", std::nullopt, false, true, "engines", exit_ok, ""},
        check_case{"VerifiedStoppedShort", 10, false, true, "engines", exit_limited, ""},
        // The formulas are checked first, then the other engine's run.
        check_case{"VerifiedWholeRunAltered", std::nullopt, true, true, "engines",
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
    options.plan.term = family_level{3};
    const measurement m{{rec}, run_times{{0.001}}, {}, {}, {}};
    captured_stream out, err;
    run_report writer(options, out.file);
    EXPECT_THROW(
        finish_measurement(options, options.plan, m, no_huge_pages, writer, out.file, err.file),
        cli_error);
    EXPECT_EQ(reported_term(out.text()), "K") << out.text();
    EXPECT_EQ(err.text(), "");
}

// A run that stopped short of a text it could not hold or a figure it could
// not count, as the fast engine leaves its record: T(3) stopped after 10
// steps, made so.
struct unfinished_case {
    const char* name;
    stop_reason stop;
    bool final_held;
    int64_t work_bytes;  // -1: the run's own
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const unfinished_case& c) { return out << c.name; }

class UnfinishedRun : public testing::TestWithParam<unfinished_case> {};

// The JSON report is written as far as the record goes, the final term null
// where it was not held, then the error with status 1.
TEST_P(UnfinishedRun, ReportsTheRecordThenTheError) {
    const unfinished_case& c = GetParam();
    small_run run(level_text(3), 1 << 12, 10);
    run_record& rec = run.rec;
    rec.stop = c.stop;
    if (!c.final_held) {
        rec.final_term = nullptr;
        rec.memory_available = 4096;
    }
    if (c.work_bytes >= 0) rec.work_bytes = c.work_bytes;
    cli_options options;
    options.source = term_source::level;
    options.plan.term = family_level{3};
    options.plan.max_steps = 10;
    options.json = true;
    const measurement m{{rec}, run_times{{0.001}}, {}, {}, {}};
    captured_stream out, err;
    run_report writer(options, out.file);
    int status = 0;
    try {
        finish_measurement(options, options.plan, m, no_huge_pages, writer, out.file, err.file);
    } catch (const cli_error& e) {
        status = e.exit_status;
        EXPECT_EQ(e.what(), std::string(c.error));
    }
    EXPECT_EQ(status, exit_failed);
    const nlohmann::json report = nlohmann::json::parse(out.text());
    EXPECT_EQ(report["stop"], stop_name(c.stop));
    EXPECT_EQ(report["steps"], 10);
    EXPECT_EQ(report["term"].is_null(), !c.final_held);
    EXPECT_EQ(report["work_bytes"], rec.work_bytes);
}

// After 10 steps T(3) is 151 bytes long.
INSTANTIATE_TEST_SUITE_P(
    Records, UnfinishedRun,
    testing::Values(
        unfinished_case{"ObservedTextNotHeld", stop_reason::memory, false, -1,
                        "the term after step 10 has 151 bytes, whose text cannot be held: 4096 "
                        "bytes of memory are available"},
        unfinished_case{"FinalTermNotHeld", stop_reason::max_steps, false, -1,
                        "the final term has 151 bytes, whose text cannot be held: 4096 bytes of "
                        "memory are available"},
        unfinished_case{"WorkPastTheRecord", stop_reason::record_limit, false, INT64_MAX - 100,
                        "step 11 would take its work past 2^63 - 1 bytes, the most the record "
                        "counts"},
        unfinished_case{"MovedBytesPastTheRecord", stop_reason::record_limit, true, -1,
                        "step 11 would take its moved bytes past 2^63 - 1, the most the record "
                        "counts"}),
    [](const testing::TestParamInfo<unfinished_case>& info) {
        return std::string(info.param.name);
    });

// The buffers' huge pages take a reading of the whole process's map: asked
// for by the reports that give them, --json and --stats, and by no other,
// and given as the answer was.
TEST(FinishMeasurement, AsksForTheHugePagesOnlyForTheReportsThatGiveThem) {
    struct report_case {
        bool json;
        bool stats;
        bool huge_pages;
    };
    for (const report_case c : {report_case{false, false, true}, report_case{true, false, true},
                                report_case{true, false, false}, report_case{false, true, true},
                                report_case{false, true, false}}) {
        small_run run(level_text(3), 1 << 12);
        cli_options options;
        options.source = term_source::level;
        options.plan.term = family_level{3};
        options.json = c.json;
        options.stats = c.stats;
        const measurement m{{run.rec}, run_times{{0.001}}, {}, {}, {}};
        captured_stream out, err;
        run_report writer(options, out.file);
        int asked = 0;
        const auto huge_pages = [&] {
            asked++;
            return c.huge_pages;
        };
        EXPECT_EQ(
            finish_measurement(options, options.plan, m, huge_pages, writer, out.file, err.file),
            exit_ok);
        const std::string what = std::string(c.json ? "--json" : "") + (c.stats ? "--stats" : "");
        EXPECT_EQ(asked, c.json || c.stats ? 1 : 0) << what;
        if (c.json) {
            EXPECT_EQ(nlohmann::json::parse(out.text())["context"]["huge_pages"], c.huge_pages);
        }
        if (c.stats) {
            EXPECT_NE(err.text().find(c.huge_pages ? "huge pages yes" : "huge pages no"),
                      std::string::npos)
                << err.text();
        }
    }
}

}  // namespace
