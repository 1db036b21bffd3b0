// A measurement as every report gives it: its check, where it ran, and the
// figures worked out of it once, its rates and its warnings, so that each
// writer only writes them.
#pragma once

#include <string>
#include <vector>

#include "context.h"
#include "measurement.h"
#include "plan.h"
#include "result_check.h"

struct run_result {
    const run_plan& plan;
    const measurement& m;
    run_check check;
    run_context context;  // as read after the runs; empty where no report gives it
    // Of all the runs at once (the replicas of a set, or the single run),
    // over the median time.
    double bytes_per_second;  // of work
    double steps_per_second;
    std::vector<std::string> warnings;  // run_warnings
};

run_result result_of(const run_plan& plan, const measurement& m, run_check check,
                     run_context context);
