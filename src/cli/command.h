// The program behind the command line: parses the options, loads and checks
// the term, runs it and reports.
#pragma once

#include <cstdio>
#include <string_view>

#include "copies_check.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "options.h"

// Returns the exit status.
int run_command(int argc, char** argv);

// What follows the runs of the term the options name (initial_term is the
// term before them, or "" where it was not kept; times has one a run, rec is
// the record of the last; huge_pages whether the run's buffers got them; for
// copies of the run at once, `copies` is the set reported, rec its first
// copy's record and times the set's): the report on out and the --stats
// block on err, each flushed and checked to be written, the record checked
// as check_run says, or every copy's as check_copies says, and then, with
// --verify, against the other engine's run of initial_term. Returns the exit
// status of the run's stop. Throws cli_error with exit_failed when a report
// could not be written, and with exit_check_failed, once the reports are
// written, when the record fails a check.
int check_and_report(const cli_options& options, const run_record& rec, run_times times,
                     std::string_view initial_term, bool huge_pages, std::FILE* out,
                     std::FILE* err, const copies_outcome* copies = nullptr);
