#if defined(__x86_64__)

#include "kernels.h"
#include "rewriting/kernels/entries.h"

namespace {

// This may run before the compiler runtime's own start-up code has read the
// CPU, so it reads it first.
bool cpu_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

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
