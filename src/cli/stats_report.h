// --stats: the record of the run as a readable block, opening with where it
// ran on one line and the engine on the next. For copies of the run at once,
// as write_json_report takes them, a line of the copies' times and the rate
// of all of them.
#pragma once

#include <cstdio>
#include <vector>

#include "driver/context.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "run_check.h"

void write_stats_report(std::FILE* out, const char* engine, const run_record& rec,
                        const run_times& times, const run_context& context,
                        const run_check& check, const std::vector<double>& copy_seconds);
