/*
 * Joins a measurement with its check and context, taking the work from the first record.
 */
#include "run_result.h"

#include <utility>

#include "run_warnings.h"

run_result result_of(const run_plan& plan, const measurement& m, run_check check,
                     run_context context) {
    const run_record& rec = m.records[0];
    const int runs = m.runs_at_once();
    // Made before context is moved into the result below.
    std::vector<std::string> warnings =
        run_warnings(rec, m.times, context, traits_of(plan.engine), plan.capacity, runs);
    // With 4 runs of 1000 work bytes each and a median of 0.5 s, bytes_per_second is 8000.
    return {.plan = plan,
            .m = m,
            .check = std::move(check),
            .context = std::move(context),
            .bytes_per_second = m.times.bytes_per_second(runs * rec.work_bytes),
            .steps_per_second = static_cast<double>(runs * rec.steps) / m.times.median(),
            .warnings = std::move(warnings)};
}
