// The built-in benchmark family T(n): n nested levels of a self-copying
// fixed-point construction, which reduces to K in 11n - 1 steps.
#pragma once

#include <cstdint>
#include <optional>

constexpr int builtin_level = 1000;

// The formulas are computed in 128 bits, where they cannot overflow for any
// level an int holds; each gives an int64_t for the levels whose figures the
// record counts (largest_counted_level), which are exact there.
__extension__ typedef __int128 wide_figure;

// T(n) has 31n - 1 bytes, 7n - 1 of them '(' and as many ')': 7n - 1 groups.
constexpr int64_t level_length(int64_t n) { return 31 * n - 1; }
constexpr int64_t level_groups(int64_t n) { return 7 * n - 1; }
// Every T(n) reduces to K, one byte.
constexpr int64_t level_final_length(int64_t) { return 1; }

// The longest term of the run of T(n), and the step after which it stands:
// 37 bytes after step 1 for T(1), and (31n^2 + 25n + 24)/2 bytes after step
// 10n - 19 from T(2) on.
constexpr wide_figure level_peak_length_wide(int64_t n) {
    const wide_figure w = n;
    return n == 1 ? 37 : (31 * w * w + 25 * w + 24) / 2;
}
constexpr int64_t level_peak_length(int64_t n) {
    return static_cast<int64_t>(level_peak_length_wide(n));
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
constexpr wide_figure level_work_bytes_wide(int64_t n) {
    const wide_figure w = n;
    return (341 * w * w * w + 834 * w * w - 164 * w - 3) / 3;
}
constexpr int64_t level_work_bytes(int64_t n) {
    return static_cast<int64_t>(level_work_bytes_wide(n));
}

// The cells of the fast engine's term at its peak, after a step, in the run
// of T(n): 29 for T(1) and 7n + 44 from T(2) on, the contents of its small
// groups kept once among them. T(n) itself takes one, a slice of its text.
constexpr int64_t level_peak_cells(int64_t n) { return n == 1 ? 29 : 7 * n + 44; }

// The largest n whose every figure the record counts exactly: the work, the
// largest of them, stays within 63 bits up to T(432930), whose work is
// 9,223,348,571,764,714,359 bytes; T(432931)'s passes 2^63 - 1.
constexpr int largest_counted_level = [] {
    int64_t low = 1, high = int64_t{1} << 30;
    while (low < high) {
        const int64_t mid = (low + high + 1) / 2;
        if (level_work_bytes_wide(mid) <= INT64_MAX)
            low = mid;
        else
            high = mid - 1;
    }
    return static_cast<int>(low);
}();

// The largest n whose run of T(n) fits a buffer of capacity bytes with its
// NUL at every step, or 0 when not even T(1)'s does. The peak grows with n,
// so every smaller level fits too.
constexpr int largest_level_of_capacity(int64_t capacity) {
    int64_t low = 0, high = int64_t{1} << 30;
    while (low < high) {
        const int64_t mid = (low + high + 1) / 2;
        if (level_peak_length_wide(mid) < capacity)
            low = mid;
        else
            high = mid - 1;
    }
    return static_cast<int>(low);
}

// The largest level that runs in capacity: one that fits it, and whose
// figures the record counts.
constexpr int largest_level(int64_t capacity) {
    const int fits = largest_level_of_capacity(capacity);
    return fits < largest_counted_level ? fits : largest_counted_level;
}

// Whether the run of T(level) goes to its end under max_steps (a limit or
// none).
constexpr bool level_runs_whole(int level, std::optional<int64_t> max_steps) {
    return !max_steps || *max_steps >= level_steps(level);
}

// Writes T(n), n >= 1, and its NUL from the start of destination, which must
// have room for them; returns its length.
int32_t write_level(char* destination, int n);
