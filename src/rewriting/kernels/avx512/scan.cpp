#if defined(__x86_64__)

#include <immintrin.h>

#include "kernels.h"

namespace {

// 32-byte vectors: 512-bit ones lower the core's clock for the copies
// around them. With 64-byte chunks and loads, T(500) ran in 1369 ms against
// 1241 with the AVX2 scan; with these, 1202 against 1205.
constexpr int32_t chunk = 32;

// The number of bytes equal to `byte` among those of v that `within` marks.
[[gnu::target("avx512f,avx512bw,avx512vl,popcnt")]] inline int32_t count_of(__m256i v,
                                                                            __mmask32 within,
                                                                            char byte) {
    return static_cast<int32_t>(
        _mm_popcnt_u32(_mm256_mask_cmpeq_epi8_mask(within, v, _mm256_set1_epi8(byte))));
}

}  // namespace

// At depth d the matching ')' is at least d - 1 bytes on, so the next d
// bytes all lie in the group and can end it only at their last byte, when
// every one of them is ')'. While the depth exceeds 32 the scan counts whole
// 32-byte chunks; then it counts the next `depth` bytes at once with a
// masked load, which reads nothing past the match.
[[gnu::target("avx512f,avx512bw,avx512vl,bmi2,popcnt")]] int32_t casa_parenteses_avx512(
    const char* text, int32_t* pos) {
    int32_t depth = 1;
    int32_t i = *pos;
    for (;;) {
        while (depth > chunk) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            depth += count_of(v, ~__mmask32{0}, '(') - count_of(v, ~__mmask32{0}, ')');
            i += chunk;
        }
        const __mmask32 within = _bzhi_u32(~0u, static_cast<uint32_t>(depth));
        __m256i v = _mm256_maskz_loadu_epi8(within, text + i);
        i += depth;
        depth += count_of(v, within, '(') - count_of(v, within, ')');
        if (depth == 0) break;
    }
    *pos = i;
    return i;
}

#endif
