// The line of a ratio in the benchmarks' reports.
#pragma once

#include <string>

#include "measure/run_times.h"

// Prints "  " and label, the median of the repetitions' own ratios in a field
// of width with the given decimals, then in parentheses their range and the
// note: "  run/floor     1.013  (1.002 to 1.030; goal at least 0.9)".
void print_ratio(const std::string& label, const run_times& ratio, int width, int decimals,
                 const char* note = "");
