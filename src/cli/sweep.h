// --sweep: the run of T(n) for every level of a list, each as a run of
// --level n is made and checked, and a row of figures for each: GB/s of work
// against the size of the term, as its working set crosses the caches.
#pragma once

#include <cstdio>
#include <string_view>

#include "copies_check.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "options.h"

// Runs T(n) for every level of options.sweep_levels in their order, each
// through run_term as --level n with the options' engine, capacity and
// repeat, all on the same buffers and fast engine (with --copies, as that
// many copies at once, each on buffers of its own kept from level to level),
// and reports them with a sweep_report on out and err. Returns the exit status; throws cli_error as
// run_term and sweep_report do.
int run_sweep(const cli_options& options, std::FILE* out, std::FILE* err);

// The report of a sweep on out, written a level at a time as the levels run:
// a CSV with the header level,peak_length,work_bytes,seconds,bytes_per_second
// and a row a level (with copies, bytes_per_second is all the copies' work
// over the set's seconds), or with --json one line holding a JSON array of the
// objects that --level n --json would write; with --stats each level's block
// on err.
class sweep_report {
  public:
    // Writes the CSV's header, or opens the JSON array.
    sweep_report(const cli_options& options, std::FILE* out, std::FILE* err);

    // Reports the runs of T(level), whose times are `times` and the last of
    // which gave rec (huge_pages: whether the buffers got them; `copies`: the
    // set of copies that ran it at once, rec its first copy's record, or
    // null), then checks the record as check_run does, or every copy's as
    // check_copies does, and, with --verify, against the other engine's run of
    // initial_term. Throws cli_error with exit_failed when a
    // report could not be written, and with exit_check_failed, naming the
    // level, once the report is closed, when the record fails its check.
    void add(int level, const run_record& rec, const run_times& times,
             std::string_view initial_term, bool huge_pages,
             const copies_outcome* copies = nullptr);

    // Ends the report: the JSON array's end. Throws cli_error with
    // exit_failed when it could not be written.
    void close();

  private:
    const cli_options& options_;
    std::FILE* out_;
    std::FILE* err_;
    bool has_levels_ = false;
};
