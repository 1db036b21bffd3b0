/*
 * Pairs the AVX-512 scan and group copy with the AVX2 copy and move.
 */
#if defined(__x86_64__)

#include "kernels.h"
#include "rewriting/kernels/avx2/kernels.h"
#include "rewriting/kernels/cpu_features.h"
#include "rewriting/kernels/entries.h"

namespace {

// The copy and move are the AVX2 ones.
bool cpu_has_avx512() {
    // The AVX2 set's own test counts too, as its copy and move serve here; BMI2 gives the scan its
    // bzhi masks.
    return this_cpu().avx512 && this_cpu().bmi2 && avx2_kernel_set.runs_here();
}

}  // namespace

constinit const kernel_set avx512_kernel_set{
    .name = "avx512",
    .runs_here = cpu_has_avx512,
    .copy = copy_avx2,
    .move = move_left_avx2,
    .scan = casa_parenteses_avx512,
    .copy_group = copy_group_avx512,
    .streams_from = stream_threshold,
    .kernels = [] { return std::string("copy: avx2; move: avx2"); },
};

#endif
