// The running depth of a 32-byte block, shared by the AVX2 and AVX-512
// scans.
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

// The depth after each byte of the block, less the depth before it, as
// signed bytes, from the blocks of all ones at its '(' and its ')': the
// running sum of +1 for each '(' and -1 for each ')'. Each 16-byte half is
// summed in four shifts; then the high half gets the low half's total.
[[gnu::target("avx2")]] inline __m256i running_depth(__m256i opens, __m256i closes) {
    __m256i sum = _mm256_sub_epi8(closes, opens);
    sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 1));
    sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 2));
    sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 4));
    sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 8));
    const __m256i half_totals = _mm256_shuffle_epi8(sum, _mm256_set1_epi8(15));
    return _mm256_add_epi8(sum, _mm256_permute2x128_si256(half_totals, half_totals, 0x08));
}

#endif
