// --stats: the record of the run as a readable block, opening with three
// lines of where it ran (the CPU, the kernels, the machine), then its
// warnings and the engine. For replicas at once, as write_json_report takes
// them, a line of the replicas' times and the rate of all of them.
#pragma once

#include <cstdio>

#include "measure/run_result.h"

void write_stats_report(std::FILE* out, const run_result& result);
