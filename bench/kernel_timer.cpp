/*
 * Measures a kernel's speed by repeating calls of one size and dividing the bytes they handled by
 * the seconds they took. calls_for sets the count for both the loop and the division, so the two
 * agree.
 */
#include "kernel_timer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

using timer_clock = std::chrono::steady_clock;

constexpr size_t destination_offset = 5;

// Each timing makes enough calls to pass this many bytes, long against the
// clock's resolution.
constexpr size_t bytes_per_timing = size_t{16} << 20;

// For n of 1 MiB this gives 16 calls; past 16 MiB the division gives 0 and one call is made. n
// must not be 0.
size_t calls_for(size_t n) { return std::max<size_t>(1, bytes_per_timing / n); }

double seconds_since(timer_clock::time_point start) {
    return std::chrono::duration<double>(timer_clock::now() - start).count();
}

}  // namespace

// The 2 is for move_rate, which reads n bytes from offset 7 and so ends at largest + 7.
kernel_timer::kernel_timer(size_t largest)
    : first_(largest + destination_offset + 2), second_(largest + destination_offset + 2) {}

double kernel_timer::copy_rate(copy_kernel copy, size_t n) {
    char* from = first_.data();
    char* to = second_.data();
    timer_clock::time_point start = timer_clock::now();
    for (size_t call = calls_for(n); call > 0; call--) {
        copy(to + destination_offset, from, n);
        std::swap(from, to);
    }
    return static_cast<double>(calls_for(n) * n) / seconds_since(start);
}

double kernel_timer::move_rate(copy_kernel move, size_t n) {
    char* destination = first_.data() + destination_offset;
    timer_clock::time_point start = timer_clock::now();
    for (size_t call = calls_for(n); call > 0; call--) move(destination, destination + 2, n);
    return static_cast<double>(calls_for(n) * n) / seconds_since(start);
}
