// The built-in benchmark family T(n): n nested levels of a self-copying
// fixed-point construction, which reduces to K in 11n - 1 steps.
#pragma once

#include <cstdint>

constexpr int builtin_level = 1000;

// T(n) has 31n - 1 bytes.
constexpr int64_t level_length(int64_t n) { return 31 * n - 1; }

// The longest term of the run of T(n), and the step after which it stands:
// 37 bytes after step 1 for T(1), and (31n^2 + 25n + 24)/2 bytes after step
// 10n - 19 from T(2) on.
constexpr int64_t level_peak_length(int64_t n) {
    return n == 1 ? 37 : (31 * n * n + 25 * n + 24) / 2;
}
constexpr int64_t level_peak_step(int64_t n) { return n == 1 ? 1 : 10 * n - 19; }

// The number of steps the run of T(n) takes, the unwrappings among them,
// and the steps with each head byte ('(' for the unwrappings).
constexpr int64_t level_steps(int64_t n) { return 11 * n - 1; }
constexpr int64_t level_unwraps(int64_t n) { return 5 * n - 1; }
constexpr int64_t level_head_steps(int64_t n, char head) {
    switch (head) {
        case '(':
            return level_unwraps(n);
        case 'B':
        case 'D':
        case 'F':
        case 'K':
            return n;
        case 'I':
            return 2 * n;
        default:
            return 0;
    }
}

// The work of the run of T(n): the sum over its steps of the term's length
// before the step.
constexpr int64_t level_work_bytes(int64_t n) {
    return (341 * n * n * n + 834 * n * n - 164 * n - 3) / 3;
}

// The largest n whose run of T(n) fits a buffer of capacity bytes with its
// NUL at every step, or 0 when not even T(1)'s does. The peak grows with n,
// so every smaller level fits too.
constexpr int largest_level(int64_t capacity) {
    int n = 0;
    while (level_peak_length(n + 1) < capacity) n++;
    return n;
}

// The level of a run of T(level) that goes to its end under max_steps (a
// limit or no_step_limit), or 0 when it stops short or there is no level
// (level 0).
int whole_level_run(int level, int64_t max_steps);

// Writes T(n), n >= 1, and its NUL from the start of destination, which must
// have room for them; returns its length.
int32_t write_level(char* destination, int n);
