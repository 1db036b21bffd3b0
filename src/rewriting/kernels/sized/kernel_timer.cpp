#if defined(__x86_64__)

#include "kernel_timer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace {

using timer_clock = std::chrono::steady_clock;

constexpr size_t destination_offset = 5;

// Each timing makes enough calls to pass this many bytes, long against the
// clock's resolution. All the timings take 0.6 ms on an Intel Xeon, 1.1 ms
// at 256 KiB; the first touch of the buffers another 1 ms.
constexpr size_t bytes_per_timing = size_t{128} << 10;

// Timed rounds after an untimed one that brings the buffers into the cache;
// each candidate keeps its best, so a burst of noise would have to fall on
// every round of the faster one to make the slower one win.
constexpr int timed_rounds = 3;

size_t calls_for(size_t n) { return std::max<size_t>(1, bytes_per_timing / n); }

double seconds_since(timer_clock::time_point start) {
    return std::chrono::duration<double>(timer_clock::now() - start).count();
}

// The choice whose best time of `time` is the least; the first on a tie.
template <typename timing>
const candidate* fastest(std::span<const candidate* const> choices, timing time) {
    std::vector<double> best(choices.size(), std::numeric_limits<double>::infinity());
    for (int round = 0; round <= timed_rounds; round++) {
        for (size_t k = 0; k < choices.size(); k++) {
            double seconds = time(choices[k]);
            if (round > 0) best[k] = std::min(best[k], seconds);
        }
    }
    return choices[static_cast<size_t>(std::min_element(best.begin(), best.end()) - best.begin())];
}

}  // namespace

kernel_timer::kernel_timer(size_t largest)
    : first_(largest + destination_offset + 2), second_(largest + destination_offset + 2) {}

double kernel_timer::time_copy(copy_kernel copy, size_t n) {
    char* from = first_.data();
    char* to = second_.data();
    timer_clock::time_point start = timer_clock::now();
    for (size_t call = calls_for(n); call > 0; call--) {
        copy(to + destination_offset, from, n);
        std::swap(from, to);
    }
    return seconds_since(start);
}

double kernel_timer::time_move(copy_kernel move, size_t n) {
    char* destination = first_.data() + destination_offset;
    timer_clock::time_point start = timer_clock::now();
    for (size_t call = calls_for(n); call > 0; call--) move(destination, destination + 2, n);
    return seconds_since(start);
}

const candidate* kernel_timer::faster_copy(std::span<const candidate* const> choices, size_t n) {
    return fastest(choices, [&](const candidate* c) { return time_copy(c->set->copy, n); });
}

const candidate* kernel_timer::faster_move(std::span<const candidate* const> choices, size_t n) {
    return fastest(choices, [&](const candidate* c) { return time_move(c->set->move, n); });
}

#endif
