/*
 * Measures the levels of a sweep one after another with one shared measurer and writes each as a
 * CSV row or as an element of one JSON array. run_sweep opens the report, passes it with each
 * level's measurement to finish_measurement, and closes it after the last level. failure_of closes
 * it too, so the array is ended before a failure is named.
 */
#include "sweep_report.h"

#include <cinttypes>
#include <optional>
#include <string>

#include "cli_error.h"
#include "interrupts.h"
#include "json_report.h"
#include "progress.h"

sweep_report::sweep_report(const cli_options& options, std::FILE* out)
    : json_(options.json), out_(out) {
    std::fputs(json_ ? "[" : "level,peak_length,work_bytes,seconds,bytes_per_second\n", out_);
    check_written(out_);
}

void sweep_report::write(const run_result& result) {
    const run_record& rec = result.m.records[0];
    if (json_) {
        // The comma goes before every object but the first, so the array can be closed after any
        // level: two levels give [{...},{...}].
        if (has_levels_) std::fputc(',', out_);
        write_json_report(out_, result);
    } else {
        std::fprintf(out_, "%d,%" PRId64 ",%" PRId64 ",%.9f,%.0f\n", *level_of(result.plan),
                     rec.peak_length, rec.work_bytes, result.m.times.median(),
                     result.bytes_per_second);
    }
    has_levels_ = true;
}

std::string sweep_report::failure_of(const run_plan& plan, const std::string& failure) {
    close();
    return "level " + std::to_string(*level_of(plan)) + ": " + failure;
}

void sweep_report::close() {
    // Withdrawn before the bracket is written below, so that a later signal does not add a second
    // one.
    set_closing_text(nullptr);
    if (json_) std::fputs("]\n", out_);
    check_written(out_);
}

int run_sweep(const cli_options& options, std::FILE* out, std::FILE* err) {
    // Kept from level to level, as --repeat keeps them: each level finds the
    // pages of the buffers and the cells of the levels before.
    measurer runs(options.plan);
    sweep_report report(options, out);
    // A signal ends the sweep with the rows written so far whole and the
    // JSON array closed.
    if (options.json) set_closing_text("]\n");
    hold_interrupts(interrupt_hold::between_records);
    std::optional<stage_progress> progress;
    if (options.progress) progress = sweep_progress(err, options.plan.sweep_levels);
    for (const int level : options.plan.sweep_levels) {
        if (progress) progress->start("T(" + std::to_string(level) + ")");
        const run_plan level_plan = plan_of_level(options.plan, level);
        const measurement m = runs.measure(level_plan, nullptr);
        // Lives to the end of the loop's body, so that a signal does not cut a level's row short.
        const signals_held_back while_written;
        finish_measurement(
            options, level_plan, m, [&runs] { return runs.on_huge_pages(); }, report, out, err);
    }
    if (progress) progress->finish();
    report.close();
    return exit_ok;
}
