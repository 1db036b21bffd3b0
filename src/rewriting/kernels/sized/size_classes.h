// The size classes of the sized kernel set and what serves each on each kind
// of CPU: the one place where the copy and the move are chosen by size.
#pragma once

#if defined(__x86_64__)

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "rewriting/kernels/cpu_features.h"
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

// Every candidate, as the benchmark times them.
inline constexpr const candidate* candidates[] = {&avx2_candidate, &libc_candidate};

struct size_class {
    size_t from;  // its smallest size; the class reaches up to the next one's
};

// From 0 up. Below 1 MiB the two buffers stay in the core's own caches; from
// 1 MiB on the copies and moves are bound by the L3 or the memory; from
// 32 MiB a term alone fills the L3 of the AMD EPYCs, and its copy is bound by
// the memory there.
inline constexpr size_class size_classes[] = {
    {0},
    {size_t{4} << 10},
    {size_t{16} << 10},
    {size_t{64} << 10},
    {size_t{256} << 10},
    {size_t{1} << 20},
    {size_t{32} << 20},
};

inline constexpr size_t size_class_count = std::size(size_classes);

// What serves each class on one kind of CPU: chosen from measurements that
// `make bench` makes on each kind (its table of the size classes, which says
// where another kernel was faster), never by timing at start-up, so that
// the same machine runs the same code at every start.
struct cpu_choices {
    const char* kind;  // the kind of CPU, as the benchmark names it
    bool (*is_this_cpu)();
    const candidate* copy[size_class_count];
    const candidate* move[size_class_count];
};

inline bool made_by_intel() { return this_cpu().intel; }

// Fast short rep movsb, with which libc's copies of a few bytes on are as
// fast as any.
inline bool intel_with_fast_short_rep_movsb() {
    return made_by_intel() && this_cpu().fast_short_rep_movsb;
}

// AMD's family 26 (0x1a), Zen 5.
inline bool amd_family_26() { return this_cpu().amd && this_cpu().family == 26; }

inline bool any_cpu() { return true; }

inline constexpr const candidate* avx2 = &avx2_candidate;
inline constexpr const candidate* libc = &libc_candidate;

// In order, the first whose CPU this is serves.
// - Intel with fast short rep movsb: libc's copy and move at every size. On
//   an Intel Xeon with AMX (48 KiB L1d, 2 MiB L2, 480 MiB L3), 5 bytes off,
//   memcpy copied 8 KiB at 91-98 GB/s against the AVX2 copy's 72-77, moved
//   32 KiB at 115-120 against 80, and was within 2 % of it from 32 KiB on.
// - Other Intel: libc's copy (rep movsb, whose stores of whole lines need no
//   read of them first) from 16 KiB, its move from 4 KiB, the AVX2 ones
//   below, where libc's copies to a destination off alignment slow down. On
//   an Intel Xeon @ 2.00GHz (35.8 MiB L3), 5 bytes off, memcpy copied 16 KiB
//   at 47 GB/s against the AVX2 copy's 41 and 512 KiB at 17 against 14; the
//   floor of T(1000) on 16 CPUs at once gave 33.7 GB/s of work with libc's
//   from 1 MiB against 30.8 with the AVX2 kernels, on one CPU 20.0 s against
//   20.9 s.
// - AMD family 26: libc's copy from 1 MiB to 32 MiB, the AVX2 kernels
//   elsewhere and for every move. On an AMD EPYC of that family (48 KiB
//   L1d, 1 MiB L2, 32 MiB L3), whole processes in turn against the AVX2
//   kernels at every size: the built-in run took 0.82 of its time with
//   libc's copy from 1 MiB (2.20 s against 2.68 s, 8 pairs), T(500) 0.97,
//   T(1500) 0.91, but T(2081), whose working set is four times the L3, 1.11
//   (38.8 s against 35.1 s); with the AVX2 copy again from 32 MiB, the
//   built-in run 0.86 and 0.89 (6 and 10 pairs), T(2081) 0.99. The AVX2
//   copy streams from 12 MiB and so writes T(1000)'s terms of 12 to 15.5 MB
//   past the L3 that would hold the next step's source, where libc's keeps
//   them; its whole-term floor ran at 50.9 GB/s of work with libc's kernels
//   against 44.8 with the AVX2 ones. libc's moves from 64 KiB gained
//   nothing on the run. The benchmark's table of the size classes finds the
//   AVX2 copy faster at 12 MiB, copied back and forth between two fixed
//   buffers, which is not the run's sequence of terms: the row follows the
//   run (docs/notebook.md, 2027-01-01).
// - Others, as an AMD EPYC with 32 KiB L1d and 512 KiB L2 (32 MiB L3): the
//   AVX2 kernels at every size, whose copy streams from 12 MiB. glibc's
//   memcpy copied 4 KiB to 256 KiB 5 bytes off at 1.8-2.1 GB/s against the
//   AVX2 copy's 28-53, and the floor of T(1000) took 5.53 s against 5.75 s
//   with libc's.
inline constexpr cpu_choices choices_by_cpu[] = {
    {"intel, fast short rep movsb",
     intel_with_fast_short_rep_movsb,
     {libc, libc, libc, libc, libc, libc, libc},
     {libc, libc, libc, libc, libc, libc, libc}},
    {"intel",
     made_by_intel,
     {avx2, avx2, libc, libc, libc, libc, libc},
     {avx2, libc, libc, libc, libc, libc, libc}},
    {"amd, family 26",
     amd_family_26,
     {avx2, avx2, avx2, avx2, avx2, libc, avx2},
     {avx2, avx2, avx2, avx2, avx2, avx2, avx2}},
    {"other",
     any_cpu,
     {avx2, avx2, avx2, avx2, avx2, avx2, avx2},
     {avx2, avx2, avx2, avx2, avx2, avx2, avx2}},
};

// The choices of the first kind in choices_by_cpu that this CPU is.
inline const cpu_choices& choices_for_this_cpu() {
    for (const cpu_choices& choices : choices_by_cpu)
        if (choices.is_this_cpu()) return choices;
    return choices_by_cpu[std::size(choices_by_cpu) - 1];
}

// The size a class is timed at: half the next class's start, at most 4 MiB,
// past every core's own caches, and twice its start for the last; the
// benchmark times the large classes within and past the machine's
// last-level cache too.
constexpr size_t measured_size(size_t c) {
    return c + 1 < size_class_count ? std::min(size_classes[c + 1].from / 2, size_t{4} << 20)
                                    : 2 * size_classes[c].from;
}

// The class of n bytes.
inline size_t size_class_of(size_t n) {
    size_t c = size_class_count - 1;
    while (n < size_classes[c].from) --c;
    return c;
}

#endif
