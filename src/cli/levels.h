// The levels of the built-in family that the buffers can run.
#pragma once

#include "driver/buffers.h"
#include "driver/builtin_term.h"

// The largest n whose longest term, (31n^2 + 25n + 24)/2 bytes, still fits a
// buffer with its NUL. Every shorter level fits too: T(1)'s run peaks at 37
// bytes.
constexpr int largest_level() {
    int n = 2;
    while (level_peak_length(n + 1) < buffer_capacity) n++;
    return n;
}
