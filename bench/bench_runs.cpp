/*
 * record_level builds its plan with bench_plan, as callers can for checked_measure, so a recorded
 * run and a timed one of T(n) start from the same settings.
 */
#include "bench_runs.h"

#include <cstdlib>
#include <memory>

#include "engines/buffers.h"
#include "measure/result_check.h"
#include "platform/machine.h"

run_plan bench_plan(int n, engine_kind engine) {
    run_plan plan;
    plan.term = family_level{n};
    plan.engine = engine;
    plan.of_the_process = false;
    return plan;
}

measurement checked_measure(measurer& runs, const run_plan& plan, run_watcher* watcher,
                            const between_runs& after_each) {
    // The check takes the records of the whole set, and a failure ends the process before its
    // times are used.
    measurement m = runs.measure(plan, watcher, after_each);
    if (!check_set(plan, m.records).failure.empty()) std::abort();
    return m;
}

call_record record_level(int n) {
    const int64_t memory = this_machine().memory_to_be_had();
    const std::unique_ptr<reducer> engine =
        make_reducer(engine_kind::copy, buffer_capacity, buffer_home::process, memory);
    return record_calls(*engine, bench_plan(n), memory);
}
