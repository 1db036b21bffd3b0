// --json: the report as one JSON object on a line of its own.
#pragma once

#include <cstdio>

#include "measure/run_result.h"

// The format of the object, its first key: what keys it has, as the manual
// lists them for each format. A key added or changed makes the next.
constexpr int json_format = 3;

// Writes the report as one JSON object, without a newline: its format, the
// program's version, the workload (the engine, the capacity, and the level
// of T(n) or, for a term given as bytes, the FNV-1a 64 hash of its bytes),
// the record of the run, its time (the median with more than one run, and
// then every time and the min, median and max too), what the record was
// checked against and where, when and under what load it ran. For replicas
// at once, the record is the first replica's and the times are the sets';
// the object then gives their number and times, and the bytes per second of
// all of them. With --floor, the run over its floors (the medians of the
// rounds' ratios) and each floor's median time, a kernel set each. Term
// bytes become the code points of the same numbers, U+0000 to U+00FF,
// escaped as they go out from the record's text, with no copy of the term
// held.
void write_json_report(std::FILE* out, const run_result& result);
