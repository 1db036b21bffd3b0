#if defined(__x86_64__)

#include <immintrin.h>

#include "kernels.h"
#include "rewriting/kernels/running_depth.h"

namespace {

// 32-byte vectors: 512-bit ones lower the core's clock for the copies
// around them. With 64-byte chunks and loads, T(500) ran in 1369 ms against
// 1241 with the AVX2 scan; with these, 1202 against 1205.
constexpr int32_t block = 32;

// Where the group ends in the block v, at depth *depth before it: the count
// of its bytes up to the matching ')', or 0 when it does not end there, and
// *depth is then the depth after it. A block with fewer ')' than the depth
// cannot end it; any other is searched by the running depth of its bytes.
[[gnu::target("avx512f,avx512bw,avx512vl,popcnt")]] inline int32_t end_in_block(__m256i v,
                                                                                int32_t* depth) {
    const __mmask32 opens = _mm256_cmpeq_epi8_mask(v, _mm256_set1_epi8('('));
    const __mmask32 closes = _mm256_cmpeq_epi8_mask(v, _mm256_set1_epi8(')'));
    const int32_t closed = static_cast<int32_t>(_mm_popcnt_u32(closes));
    if (closed >= *depth) {
        const __mmask32 at_zero =
            _mm256_cmpeq_epi8_mask(running_depth(_mm256_movm_epi8(opens), _mm256_movm_epi8(closes)),
                                   _mm256_set1_epi8(static_cast<char>(-*depth)));
        if (at_zero != 0) return __builtin_ctz(at_zero) + 1;
    }
    *depth += static_cast<int32_t>(_mm_popcnt_u32(opens)) - closed;
    return 0;
}

// As the AVX2 kernels scan, block by block, each loaded whole before it is
// stored; the bytes up to the matching ')' are written under a mask, and the
// last bytes before the length, fewer than a block, are read as one more
// block under a mask, zeros past them.
template <bool copying>
[[gnu::target("avx512f,avx512bw,avx512vl,bmi2,popcnt")]] int32_t scan_blocks(char* destination,
                                                                             const char* text,
                                                                             int32_t* pos,
                                                                             int32_t length) {
    const int32_t start = *pos;
    int32_t depth = 1;
    int32_t i = start;
    int32_t n = 0;
    __m256i v;
    for (; i <= length - block; i += block) {
        v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        n = end_in_block(v, &depth);
        if (n != 0) break;
        if constexpr (copying)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + (i - start)), v);
    }
    if (n == 0) {
        v = _mm256_maskz_loadu_epi8(_bzhi_u32(~0u, static_cast<uint32_t>(length - i)), text + i);
        n = end_in_block(v, &depth);
    }
    if constexpr (copying)
        _mm256_mask_storeu_epi8(destination + (i - start), _bzhi_u32(~0u, static_cast<uint32_t>(n)),
                                v);
    *pos = i + n;
    return i + n;
}

}  // namespace

[[gnu::target("avx512f,avx512bw,avx512vl,bmi2,popcnt")]] int32_t casa_parenteses_avx512(
    const char* text, int32_t* pos, int32_t length) {
    return scan_blocks<false>(nullptr, text, pos, length);
}

[[gnu::target("avx512f,avx512bw,avx512vl,bmi2,popcnt")]] int32_t copy_group_avx512(
    char* destination, const char* text, int32_t* pos, int32_t length) {
    return scan_blocks<true>(destination, text, pos, length);
}

#endif
