#include "sweep.h"

#include <cinttypes>
#include <string>
#include <vector>

#include "cli_error.h"
#include "copies_check.h"
#include "copies_run.h"
#include "driver/context.h"
#include "driver/fast_engine.h"
#include "driver/term_buffers.h"
#include "json_report.h"
#include "run_check.h"
#include "stats_report.h"
#include "term_input.h"
#include "term_runs.h"
#include "watchers.h"

namespace {

// The options of the sweep as a run of --level n.
cli_options level_options(const cli_options& options, int n) {
    cli_options level = options;
    level.source = term_source::level;
    level.level = n;
    return level;
}

}  // namespace

sweep_report::sweep_report(const cli_options& options, std::FILE* out, std::FILE* err)
    : options_(options), out_(out), err_(err) {
    std::fputs(options.json ? "[" : "level,peak_length,work_bytes,seconds,bytes_per_second\n",
               out_);
}

void sweep_report::add(int level, const run_record& rec, const run_times& times,
                       std::string_view initial_term, bool huge_pages,
                       const copies_outcome* copies) {
    const cli_options options = level_options(options_, level);
    const run_check check = check_outcome(options, rec, copies);
    const std::vector<double>& copy_seconds = copy_seconds_of(copies);
    const run_context context =
        options.json || options.stats ? read_run_context(huge_pages) : run_context{};
    if (options.json) {
        const std::string object = json_report_text(workload_of(options, initial_term), rec, times,
                                                    context, check, copy_seconds);
        if (has_levels_) std::fputc(',', out_);
        std::fputs(object.c_str(), out_);
    } else {
        std::fprintf(out_, "%d,%" PRId64 ",%" PRId64 ",%.9f,%.0f\n", level, rec.peak_length,
                     rec.work_bytes, times.median(),
                     times.bytes_per_second(runs_at_once(copy_seconds) * rec.work_bytes));
    }
    has_levels_ = true;
    // Each level on its way at once: a sweep runs for minutes.
    check_written(out_);
    if (options.stats) {
        write_stats_report(err_, engine_name(options.engine), rec, times, context, check,
                           copy_seconds);
        check_written(err_);
    }
    std::string failure = check.failure;
    if (failure.empty() && options.verify)
        failure = other_engine_failure(options, rec, initial_term);
    if (failure.empty()) return;
    close();
    throw cli_error(exit_check_failed,
                    "result check failed: level " + std::to_string(level) + ": " + failure);
}

void sweep_report::close() {
    if (options_.json) std::fputs("]\n", out_);
    check_written(out_);
}

namespace {

// The sweep's report around the runs of its levels: run_level(level,
// options of --level n, report) runs each and adds it to the report.
template <typename level_runner>
void report_levels(const cli_options& options, std::FILE* out, std::FILE* err,
                   level_runner run_level) {
    sweep_report report(options, out, err);
    for (const int level : options.sweep_levels)
        run_level(level, level_options(options, level), report);
    report.close();
}

}  // namespace

int run_sweep(const cli_options& options, std::FILE* out, std::FILE* err) {
    if (options.copies > 0) {
        // The copies' buffers are kept from level to level too.
        copies_runner copies(options);
        report_levels(options, out, err,
                      [&](int level, const cli_options& run_options, sweep_report& report) {
                          const int64_t length = load_term(run_options, copies.term_buffer());
                          const measured_copies runs = copies.run(run_options, length);
                          report.add(level, runs.outcome.records[0], runs.times, runs.initial,
                                     copies.on_huge_pages(), &runs.outcome);
                      });
        return exit_ok;
    }
    // Kept from level to level, as a single run's --repeat keeps them: each
    // level finds the pages of the buffers and the cells of the levels before.
    const term_buffers buffers(options.capacity, buffers_taken(options.engine));
    fast_engine fast;
    watcher_list no_watchers;
    report_levels(
        options, out, err, [&](int level, const cli_options& run_options, sweep_report& report) {
            const int64_t length = load_term(run_options, buffers[0]);
            const measured_runs runs = run_term(run_options, buffers, length, fast, no_watchers);
            report.add(level, runs.rec, runs.times, runs.initial, buffers.on_huge_pages());
        });
    return exit_ok;
}
