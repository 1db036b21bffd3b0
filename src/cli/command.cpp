#include "command.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli_error.h"
#include "copies_run.h"
#include "driver/builtin_term.h"
#include "driver/clock.h"
#include "driver/context.h"
#include "driver/fast_engine.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "driver/term_buffers.h"
#include "engine_run.h"
#include "json_report.h"
#include "options.h"
#include "profile.h"
#include "progress.h"
#include "rewriting/kernels/dispatch.h"
#include "run_check.h"
#include "stats_report.h"
#include "sweep.h"
#include "term_input.h"
#include "term_runs.h"
#include "text_report.h"
#include "trace.h"
#include "watchers.h"

namespace {

// The progress display, with the steps and work of the run when known.
std::unique_ptr<progress_watcher> progress_display(const cli_options& options) {
    int n = whole_level_run(level_of(options), options.max_steps);
    if (n == 0) return std::make_unique<progress_watcher>(stderr, 0, 0, options.repeat);
    return std::make_unique<progress_watcher>(stderr, level_steps(n), level_work_bytes(n),
                                              options.repeat);
}

// Adds the watchers that the options ask for, opened before anything runs.
void add_watchers(const cli_options& options, watcher_list& watchers) {
    if (options.trace) watchers.add(std::make_unique<trace_watcher>(stderr));
    if (!options.profile_path.empty())
        watchers.add(std::make_unique<profile_watcher>(options.profile_path));
    if (options.progress) watchers.add(progress_display(options));
}

// The exit status of a run that finished: only the step limit is not 0.
int exit_status_of(const run_record& rec) {
    return rec.stop == stop_reason::max_steps ? exit_limited : exit_ok;
}

// Ends the program on an error: whatever the trace left in standard error's
// buffer, then the message.
int fail(const std::string& message, int exit_status) {
    std::fflush(stderr);
    report_error(message);
    return exit_status;
}

// Runs the term the options name, as often as they say, and reports.
int reduce(const cli_options& options) {
    const term_buffers buffers(options.capacity, buffers_taken(options.engine));
    const int64_t length = load_term(options, buffers[0]);
    watcher_list watchers;
    add_watchers(options, watchers);
    // Its cells kept for the runs after the first, as the copy engine keeps
    // its buffers: T(10000) runs in 13 ms so, in 23 to 30 ms with a new engine.
    fast_engine fast;
    const measured_runs runs = run_term(options, buffers, length, fast, watchers);
    return check_and_report(options, runs.rec, runs.times, runs.initial, buffers.on_huge_pages(),
                            stdout, stderr);
}

}  // namespace

int check_and_report(const cli_options& options, const run_record& rec, run_times times,
                     std::string_view initial_term, bool huge_pages, std::FILE* out, std::FILE* err,
                     const copies_outcome* copies) {
    if (!options.json) {
        write_term(out, rec.final_term, rec.final_length);
        // A single run's time covers writing the term, as the benchmark's
        // always has.
        if (options.repeat == 1 && copies == nullptr)
            times.seconds[0] = seconds_since(process_start());
        write_time(out, times.median());
    }
    // Made and read once the times are taken, so that they do not include
    // them.
    const run_check check = check_outcome(options, rec, copies);
    const std::vector<double>& copy_seconds = copy_seconds_of(copies);
    const run_context context =
        options.json || options.stats ? read_run_context(huge_pages) : run_context{};
    if (options.json)
        write_json_report(out, workload_of(options, initial_term), rec, times, context, check,
                          copy_seconds);
    check_written(out);
    if (options.stats) {
        write_stats_report(err, engine_name(options.engine), rec, times, context, check,
                           copy_seconds);
        check_written(err);
    }
    if (!check.failure.empty())
        throw cli_error(exit_check_failed, "result check failed: " + check.failure);
    if (options.verify) {
        const std::string failure = other_engine_failure(options, rec, initial_term);
        if (!failure.empty()) throw cli_error(exit_check_failed, "result check failed: " + failure);
    }
    return exit_status_of(rec);
}

int run_command(int argc, char** argv) {
    try {
        parsed_command_line parsed = parse_options(argc, argv);
        if (parsed.exit_status) return *parsed.exit_status;
        if (std::optional<std::string> refusal = kernel_set_refusal()) {
            report_error(*refusal);
            return exit_bad_input;
        }
        if (!parsed.options.sweep_levels.empty()) return run_sweep(parsed.options, stdout, stderr);
        return parsed.options.copies > 0 ? reduce_copies(parsed.options) : reduce(parsed.options);
    } catch (const cli_error& e) {
        return fail(e.what(), e.exit_status);
    } catch (const std::bad_alloc&) {
        return fail("not enough memory", exit_failed);
    } catch (const std::exception& e) {
        return fail(e.what(), exit_failed);
    }
}
