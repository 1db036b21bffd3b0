#include "term_runs.h"

#include <string>

#include "driver/clock.h"
#include "engine_run.h"
#include "run_check.h"

bool kept_initial_term(const cli_options& options) {
    return options.repeat > 1 || (options.json && term_given_as_bytes(options)) || options.verify;
}

measured_runs run_term(const cli_options& options, const term_buffers& buffers, int64_t length,
                       fast_engine& fast, watcher_list& watchers) {
    char* const term = buffers[0];
    // Kept before the first run, which overwrites it. For a 100 MB term the
    // hash takes 0.17 s here, the copy 0.10 s.
    measured_runs runs;
    if (kept_initial_term(options)) runs.initial.assign(term, static_cast<size_t>(length));
    const bool one_run_of_the_process = options.repeat == 1 && options.sweep_levels.empty();
    for (int r = 0; r < options.repeat; r++) {
        if (r > 0) {
            // Every run is checked: the first that fails is the one reported.
            if (!check_run(options, runs.rec).failure.empty()) break;
            put_initial_term(runs.initial, term);
        }
        watchers.start(term, length);
        const run_clock::time_point started =
            one_run_of_the_process ? process_start() : run_clock::now();
        runs.rec = run_engine(options, buffers[0], buffers[1], length, fast, watchers.observer());
        runs.times.seconds.push_back(seconds_since(started));
        watchers.finish(runs.rec);
        check_room(runs.rec, options.capacity);
    }
    return runs;
}
