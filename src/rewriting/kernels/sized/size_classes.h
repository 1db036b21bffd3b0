// The size classes of the sized kernel set and what serves each: the one
// place where the copy and the move are chosen by size.
#pragma once

#if defined(__x86_64__)

#include <cstddef>
#include <iterator>

#include "rewriting/kernels/entries.h"
#include "rewriting/kernels/kernel_set.h"

// A plain set whose copy and move can serve a class, under the name the
// record of a run gives them.
struct candidate {
    const char* name;
    const kernel_set* set;
};

inline constexpr candidate avx2_candidate{"avx2", &avx2_kernel_set};
inline constexpr candidate libc_candidate{"libc", &portable_kernel_set};

// The candidates of a measured class; the first serves it until it is
// measured, and on a tie.
inline constexpr const candidate* candidates[] = {&avx2_candidate, &libc_candidate};

struct size_class {
    size_t from;             // its smallest size; the class reaches up to the next one's
    bool measured;           // served by the faster candidate at start-up
    const candidate* fixed;  // else the one that serves it on every machine
};

// From 0 up. Below 1 MiB the two buffers stay in the core's own caches and
// which kernel is faster depends on the machine: on an AMD EPYC, glibc's
// memcpy copied 4 KiB to 256 KiB to a destination 5 bytes off alignment at
// 1.8-2.1 GB/s and the AVX2 copy at 28-53 GB/s; on an Intel Xeon (AVX-512),
// memcpy copied 16 KiB at 47 GB/s and 512 KiB at 17 GB/s to such a
// destination, the AVX2 copy at 41 and 14 GB/s. So those classes are
// measured at start-up. From 1 MiB on the copies and moves are bound by the
// memory, the AVX2 kernels were as fast or faster on both machines, and its
// copy streams from 12 MiB.
inline constexpr size_class size_classes[] = {
    {0, true, nullptr},
    {size_t{4} << 10, true, nullptr},
    {size_t{16} << 10, true, nullptr},
    {size_t{64} << 10, true, nullptr},
    {size_t{256} << 10, true, nullptr},
    {size_t{1} << 20, false, &avx2_candidate},
};

inline constexpr size_t size_class_count = std::size(size_classes);

// The size a measured class is timed at: half the next class's start.
constexpr size_t measured_size(size_t c) { return size_classes[c + 1].from / 2; }

// The class of n bytes.
inline size_t size_class_of(size_t n) {
    size_t c = size_class_count - 1;
    while (n < size_classes[c].from) --c;
    return c;
}

#endif
