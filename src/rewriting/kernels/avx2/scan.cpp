#if defined(__x86_64__)

#include <immintrin.h>

#include "kernels.h"

namespace {

constexpr int32_t chunk = 32;

// The number of bytes equal to `byte` among the 32 in v.
[[gnu::target("avx2,popcnt")]] inline int32_t count_of(__m256i v, char byte) {
    __m256i equal = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte));
    return __builtin_popcount(static_cast<uint32_t>(_mm256_movemask_epi8(equal)));
}

}  // namespace

// While the depth exceeds 32, the next 32 bytes can neither hold the matching
// ')' nor reach past it, so the whole chunk is counted at once; nearer the
// end the scan goes byte by byte, as the portable one does.
[[gnu::target("avx2,popcnt")]] int32_t casa_parenteses_avx2(const char* text, int32_t* pos) {
    int32_t depth = 1;
    int32_t i = *pos;
    for (;;) {
        while (depth > chunk) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            depth += count_of(v, '(') - count_of(v, ')');
            i += chunk;
        }
        char ch = text[i++];
        if (ch == '(') {
            depth++;
        } else if (ch == ')' && --depth == 0) {
            break;
        }
    }
    *pos = i;
    return i;
}

#endif
