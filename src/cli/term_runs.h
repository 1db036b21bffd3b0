// The timed runs of one term as the options ask for them: the one function
// that a single run and each level of a sweep go through.
#pragma once

#include <cstdint>
#include <string>

#include "driver/fast_engine.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "driver/term_buffers.h"
#include "options.h"
#include "watchers.h"

struct measured_runs {
    run_record rec;       // the last run's, or the first that failed its check
    run_times times;      // one a run
    std::string initial;  // the initial term, when kept_initial_term says so; else ""
};

// Whether the runs keep the initial term: for the runs after the first, for
// the hash of --json, which is taken after the times, and for --verify.
bool kept_initial_term(const cli_options& options);

// Runs the term of `length` bytes at the start of buffers[0] options.repeat
// times, each from a fresh copy of it, under the watchers, and stops after
// the first run that fails its check (check_run). The one run of a process
// is timed from its start, as the benchmark always is; every other run from
// its own start. Throws cli_error with exit_failed when a run stops for want
// of room.
measured_runs run_term(const cli_options& options, const term_buffers& buffers, int64_t length,
                       fast_engine& fast, watcher_list& watchers);
