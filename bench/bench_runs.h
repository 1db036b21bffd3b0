// The runs of T(n) that the benchmarks make: the plan of one, timed from its
// own start, its measurement checked, and the record of its kernel calls.
#pragma once

#include "measure/kernel_record.h"
#include "measure/measurement.h"
#include "measure/plan.h"

// The plan of a run of T(n) that the benchmark times from its own start.
run_plan bench_plan(int n, engine_kind engine = engine_kind::copy);

// The measurement of plan by runs, which must pass the family's formulas;
// after_each as measurer::measure takes it.
measurement checked_measure(measurer& runs, const run_plan& plan, run_watcher* watcher = nullptr,
                            const between_runs& after_each = {});

// The record of a run of T(n) on the copy engine's buffers of the process,
// entrada and saida.
call_record record_level(int n);
