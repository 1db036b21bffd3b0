#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

#include "kernels.h"

namespace {

constexpr int32_t chunk = 64;

}  // namespace

// At depth d, the matching ')' is at least d - 1 bytes on, so the next d
// bytes are all in the group and can only end it at their last byte, when
// all of them are ')'. While the depth exceeds 64 the scan counts whole
// 64-byte chunks; nearer the end it counts the next `depth` bytes at once.
// It never reads past the match.
[[gnu::target("avx512f,avx512bw,bmi2,popcnt")]] int32_t casa_parenteses_avx512(const char* text,
                                                                               int32_t* pos) {
    const __m512i open = _mm512_set1_epi8('(');
    const __m512i close = _mm512_set1_epi8(')');
    int32_t depth = 1;
    int32_t i = *pos;
    for (;;) {
        while (depth > chunk) {
            __m512i v = _mm512_loadu_si512(text + i);
            depth += static_cast<int32_t>(_mm_popcnt_u64(_mm512_cmpeq_epi8_mask(v, open))) -
                     static_cast<int32_t>(_mm_popcnt_u64(_mm512_cmpeq_epi8_mask(v, close)));
            i += chunk;
        }
        const __mmask64 within = _bzhi_u64(~uint64_t{0}, static_cast<uint32_t>(depth));
        __m512i v = _mm512_maskz_loadu_epi8(within, text + i);
        i += depth;
        depth += static_cast<int32_t>(_mm_popcnt_u64(_mm512_mask_cmpeq_epi8_mask(within, v, open))) -
                 static_cast<int32_t>(_mm_popcnt_u64(_mm512_mask_cmpeq_epi8_mask(within, v, close)));
        if (depth == 0) break;
    }
    *pos = i;
    return i;
}

#endif
