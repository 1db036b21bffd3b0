// --sweep: the run of T(n) for every level of a list, each as a run of
// --level n is made and checked, and a row of figures for each: GB/s of work
// against the size of the term, as its working set crosses the caches.
#pragma once

#include <cstdio>

#include "options.h"
#include "report.h"

// The report of a sweep on standard output, written a level at a time as the
// levels run: a CSV with the header
// level,peak_length,work_bytes,seconds,bytes_per_second and a row a level
// (with replicas, bytes_per_second is all the replicas' work over the set's
// seconds), or with --json one line holding a JSON array of the objects that
// --level n --json would write.
class sweep_report : public report_writer {
  public:
    // Writes the CSV's header, or opens the JSON array.
    sweep_report(const cli_options& options, std::FILE* out);

    void write(const run_result& result) override;

    // Ends the report and names the level: "level 3: steps was ...".
    std::string failure_of(const run_plan& plan, const std::string& failure) override;

    // Ends the report: the JSON array's end. Throws cli_error with
    // exit_failed when it could not be written.
    void close();

  private:
    bool json_;
    std::FILE* out_;
    bool has_levels_ = false;
};

// Runs T(n) for every level of options.plan.sweep_levels in their order, each
// as --level n with the options' engine, capacity, repeat and replicas, all on
// the same buffers, and reports each through finish_measurement with a
// sweep_report on out, --stats on err. Returns the exit status; throws
// cli_error as finish_measurement does.
int run_sweep(const cli_options& options, std::FILE* out, std::FILE* err);
