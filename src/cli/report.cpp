#include "report.h"

#include "cli_error.h"
#include "json_report.h"
#include "stats_report.h"
#include "text_report.h"

void run_report::write(const run_plan& plan, const measurement& m, const run_check& check,
                       const run_context& context) {
    if (json_) {
        write_json_report(out_, plan, m, check, context);
        return;
    }
    const run_record& rec = m.records[0];
    write_term(out_, rec.final_term, rec.final_length);
    write_time(out_, m.times.median());
}

int finish_measurement(const cli_options& options, const run_plan& plan, const measurement& m,
                       report_writer& report, std::FILE* out, std::FILE* err) {
    const run_check check = check_set(plan, m.records);
    // Read once the times are taken, so that they do not include it.
    const run_context context =
        options.json || options.stats ? read_run_context(m.huge_pages) : run_context{};
    report.write(plan, m, check, context);
    // Each report on its way at once: a sweep runs for minutes.
    check_written(out);
    if (options.stats) {
        write_stats_report(err, plan, m, check, context);
        check_written(err);
    }
    std::string failure = check.failure;
    if (failure.empty() && plan.verify) failure = other_engine_failure(plan, m.records[0]);
    if (!failure.empty())
        throw cli_error(exit_check_failed,
                        "result check failed: " + report.failure_of(plan, failure));
    return m.records[0].stop == stop_reason::max_steps ? exit_limited : exit_ok;
}
