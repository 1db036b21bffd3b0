// --json: the report as one JSON object on a line of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/context.h"
#include "driver/loop.h"
#include "driver/run_times.h"
#include "options.h"
#include "run_check.h"

// What was run: the engine and buffer capacity, and the level of T(n) or, for
// a term given as bytes, the FNV-1a 64 hash of its bytes.
struct run_workload {
    std::string engine;
    int64_t capacity = 0;
    int level = 0;  // 0: a term given as bytes
    uint64_t term_hash = 0;
};

// The workload of the options, initial_term being the term before the run
// (kept when the term was given as bytes).
run_workload workload_of(const cli_options& options, std::string_view initial_term);

// The report as one JSON object, without a newline: the program's version,
// the workload, the record of the run, its time (the median with more than
// one run, and then every time and the min, median and max too), what the
// record was checked against and where it ran. For copies of the run at
// once, rec is the first copy's, times are the set's, and copy_seconds holds
// each copy's time (empty for a single run): the object then gives their
// number and times, and the bytes per second of all of them. Term bytes
// become the code points of the same numbers, U+0000 to U+00FF.
std::string json_report_text(const run_workload& workload, const run_record& rec,
                             const run_times& times, const run_context& context,
                             const run_check& check, const std::vector<double>& copy_seconds);

// Writes json_report_text and a newline.
void write_json_report(std::FILE* out, const run_workload& workload, const run_record& rec,
                       const run_times& times, const run_context& context, const run_check& check,
                       const std::vector<double>& copy_seconds);
