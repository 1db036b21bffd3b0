#if defined(__x86_64__)

#include "kernels.h"
#include "rewriting/kernels/cpu_features.h"
#include "rewriting/kernels/entries.h"

namespace {

bool cpu_has_avx2() { return this_cpu().avx2 && this_cpu().popcnt; }

}  // namespace

constinit const kernel_set avx2_kernel_set{
    .name = "avx2",
    .runs_here = cpu_has_avx2,
    // glibc's memcpy copies 4 KiB to 256 KiB to a destination 5 bytes off
    // alignment at 1.8-2.1 GB/s, this one at 28-53 GB/s.
    .copy = copy_avx2,
    .move = move_left_avx2,
    // Timed inside the run of T(1000): 11.5 GB/s, against 1.6 GB/s byte by byte.
    .scan = casa_parenteses_avx2,
    .copy_group = copy_group_avx2,
    .streams_from = stream_threshold,
    .kernels = [] { return std::string("copy: avx2; move: avx2"); },
};

#endif
