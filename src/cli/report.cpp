#include "report.h"

#include <optional>
#include <string>

#include "cli_error.h"
#include "json_report.h"
#include "stats_report.h"
#include "text_report.h"

void run_report::write(const run_result& result) {
    if (json_) {
        write_json_report(out_, result);
        std::fputc('\n', out_);
        return;
    }
    const run_record& rec = result.m.records[0];
    if (rec.final_term != nullptr) write_term(out_, rec.final_term, rec.final_length);
    write_time(out_, result.m.times.median());
}

namespace {

// Why a run could not finish once its record is reported: a text it could
// not hold, or a figure it could no longer count.
std::optional<std::string> unfinished_run(const run_record& rec) {
    if (rec.stop == stop_reason::record_limit)
        return "step " + std::to_string(rec.steps + 1) + " would take " +
               figure_past_the_record(rec) + ", the most the record counts";
    if (rec.final_term != nullptr) return std::nullopt;
    const std::string which = rec.stop == stop_reason::memory
                                  ? "the term after step " + std::to_string(rec.steps)
                                  : "the final term";
    return which + " has " + std::to_string(rec.final_length) +
           " bytes, whose text cannot be held: " + std::to_string(rec.memory_available) +
           " bytes of memory are available";
}

}  // namespace

int finish_measurement(const cli_options& options, const run_plan& plan, const measurement& m,
                       const std::function<bool()>& huge_pages, report_writer& report,
                       std::FILE* out, std::FILE* err) {
    // The context read once the times are taken, so that they do not
    // include it, and only for the reports that give it.
    const run_result result = result_of(
        plan, m, check_set(plan, m.records),
        options.json || options.stats ? read_run_context(huge_pages(), m.date) : run_context{});
    report.write(result);
    // Each report on its way at once: a sweep runs for minutes.
    check_written(out);
    // The floors' lines on their own where no report gives them.
    if (options.stats) {
        write_stats_report(err, result);
    } else if (m.floors && !options.json) {
        write_floors(err, *m.floors);
    }
    // The trace was written to err during the run.
    if (options.stats || options.trace || m.floors) check_written(err);
    // A run that stopped short of what it had to hold or count has its record
    // reported as far as it went, then its error.
    if (std::optional<std::string> unfinished = unfinished_run(m.records[0]))
        throw cli_error(exit_failed, *unfinished);
    std::string failure = result.check.failure;
    if (failure.empty() && plan.verify) failure = other_engine_failure(plan, m.records[0]);
    if (!failure.empty())
        throw cli_error(exit_check_failed,
                        "result check failed: " + report.failure_of(plan, failure));
    return m.records[0].stop == stop_reason::max_steps ? exit_limited : exit_ok;
}
