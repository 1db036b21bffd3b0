// The one finishing path of a measurement, for a single run, a set of replicas
// and each level of a sweep alike: its check, its report, --stats, and then
// the failure of its check or, with --verify, of the other engine's run.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "measure/measurement.h"
#include "measure/plan.h"
#include "measure/run_result.h"
#include "options.h"

// Where a measurement's report goes on standard output.
class report_writer {
  public:
    virtual ~report_writer() = default;
    // Writes the report of a measurement, without flushing it.
    virtual void write(const run_result& result) = 0;
    // The failure of a check as the error gives it, once the report is
    // ended; throws cli_error with exit_failed when that cannot be written.
    virtual std::string failure_of(const run_plan& plan, const std::string& failure) = 0;
};

// The report of a single run or of a set of replicas: the text report (the
// final term, a newline and the time line), or with --json the JSON object.
class run_report : public report_writer {
  public:
    run_report(const cli_options& options, std::FILE* out) : json_(options.json), out_(out) {}
    void write(const run_result& result) override;
    std::string failure_of(const run_plan&, const std::string& failure) override { return failure; }

  private:
    bool json_;
    std::FILE* out_;
};

// Checks the measurement of plan, writes its report with `report` on out and
// its --stats block on err (with --floor and neither --stats nor --json, the
// floors' lines alone), each flushed and checked to be written (err
// after out, and with the trace written to it during the run), then,
// with --verify, has the other engine run the plan's term and compares.
// huge_pages tells whether the buffers had huge pages (measurer's
// on_huge_pages), asked only by a report that gives it (--json, --stats).
// Returns the exit status of the run's stop. Throws cli_error with
// exit_failed when a report could not be written, and with
// exit_check_failed, once the reports are written, when the record fails a
// check.
int finish_measurement(const cli_options& options, const run_plan& plan, const measurement& m,
                       const std::function<bool()>& huge_pages, report_writer& report,
                       std::FILE* out, std::FILE* err);
