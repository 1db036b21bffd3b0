// --json: the report as one JSON object on a line of its own.
#pragma once

#include <cstdio>

#include "driver/context.h"
#include "driver/loop.h"
#include "driver/run_times.h"

// Writes the record of the run, its time (the median with more than one run,
// and then every time and the min, median and max too) and where it ran.
// Term bytes become the code points of the same numbers, U+0000 to U+00FF.
void write_json_report(std::FILE* out, const run_record& rec, const run_times& times,
                       const run_context& context);
