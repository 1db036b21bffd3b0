#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "kernels.h"
#include "rewriting/kernels/running_depth.h"

namespace {

constexpr int32_t block = 32;

[[gnu::target("avx2,popcnt")]] inline int32_t count_of(__m256i equal) {
    return __builtin_popcount(static_cast<uint32_t>(_mm256_movemask_epi8(equal)));
}

// The scan, and with `copying` the copy of each block as it is scanned, each
// loaded whole before it is stored, so that a destination below the source
// in the same text reads every byte before it is overwritten. A block with
// fewer ')' than the depth can hold neither the matching ')' nor anything
// past it, and its parentheses are counted; any other, at a depth of 32 or
// less then, has the running depth of its bytes find the ')' where the depth
// comes back to zero, if it holds it, and only the bytes up to it are
// written. The depth itself is never held in a byte. The last bytes before
// the length, fewer than a block, go one by one.
template <bool copying>
[[gnu::target("avx2,popcnt")]] int32_t scan_blocks(char* destination, const char* text,
                                                   int32_t* pos, int32_t length) {
    const __m256i open = _mm256_set1_epi8('(');
    const __m256i close = _mm256_set1_epi8(')');
    const int32_t start = *pos;
    int32_t depth = 1;
    int32_t i = start;
    for (; i <= length - block; i += block) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i opens = _mm256_cmpeq_epi8(v, open);
        const __m256i closes = _mm256_cmpeq_epi8(v, close);
        const int32_t closed = count_of(closes);
        if (closed >= depth) {
            const __m256i running = running_depth(opens, closes);
            const uint32_t at_zero = static_cast<uint32_t>(_mm256_movemask_epi8(
                _mm256_cmpeq_epi8(running, _mm256_set1_epi8(static_cast<char>(-depth)))));
            if (at_zero != 0) {
                const int32_t n = __builtin_ctz(at_zero) + 1;
                if constexpr (copying) {
                    alignas(block) char bytes[block];
                    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), v);
                    std::memcpy(destination + (i - start), bytes, static_cast<size_t>(n));
                }
                *pos = i + n;
                return i + n;
            }
        }
        if constexpr (copying)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + (i - start)), v);
        depth += count_of(opens) - closed;
    }
    for (;;) {
        const char ch = text[i];
        if constexpr (copying) destination[i - start] = ch;
        i++;
        if (ch == '(') {
            depth++;
        } else if (ch == ')' && --depth == 0) {
            break;
        }
    }
    *pos = i;
    return i;
}

}  // namespace

[[gnu::target("avx2,popcnt")]] int32_t casa_parenteses_avx2(const char* text, int32_t* pos,
                                                            int32_t length) {
    return scan_blocks<false>(nullptr, text, pos, length);
}

[[gnu::target("avx2,popcnt")]] int32_t copy_group_avx2(char* destination, const char* text,
                                                       int32_t* pos, int32_t length) {
    return scan_blocks<true>(destination, text, pos, length);
}

#endif
