// The levels of the built-in family that the buffers can run.
#pragma once

#include "driver/buffers.h"
#include "driver/builtin_term.h"

// The largest n whose longest term, (31n^2 + 25n + 24)/2 bytes, still fits a
// buffer with its NUL. Every shorter level fits too: T(1)'s run peaks at 37
// bytes.
constexpr int largest_level() {
    int n = 2;
    while (nivel_peak_length(n + 1) < buffer_capacity) n++;
    return n;
}

// The number of steps the run of T(n) takes.
constexpr int64_t nivel_steps(int64_t n) { return 11 * n - 1; }

// The work of the run of T(n): the sum over its steps of the term's length
// before the step.
constexpr int64_t nivel_work_bytes(int64_t n) {
    return (341 * n * n * n + 834 * n * n - 164 * n - 3) / 3;
}
