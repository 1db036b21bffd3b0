#if defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <utility>

#include "kernels.h"
#include "rewriting/kernels/avx2/kernels.h"

namespace {

using vec = __m512i;
constexpr size_t vec_size = sizeof(vec);

[[gnu::target("avx512f,avx512bw")]] inline vec load(const char* p) {
    return _mm512_loadu_si512(p);
}

[[gnu::target("avx512f,avx512bw")]] inline void store(char* p, vec v) {
    _mm512_storeu_si512(p, v);
}

// The 8-byte words from word `words` on of the 16 in low and high. (The
// unmasked intrinsic makes GCC 12 warn of an uninitialized operand.)
template <int words>
[[gnu::target("avx512f,avx512bw")]] inline vec words_from(vec low, vec high) {
    if constexpr (words == 0) return low;
    if constexpr (words == 8) return high;
    return _mm512_maskz_alignr_epi64(0xff, high, low, words);
}

// The 64 bytes from byte `shift` on of the 128 in low and high: two shifts
// by whole 16-byte lanes across the vector, then one by bytes within each
// lane.
template <int shift>
[[gnu::target("avx512f,avx512bw")]] inline vec bytes_from(vec low, vec high) {
    constexpr int lanes = shift / 16, bytes = shift % 16;
    vec first_lanes = words_from<2 * lanes>(low, high);
    if constexpr (bytes == 0) return first_lanes;
    return _mm512_alignr_epi8(words_from<2 * lanes + 2>(low, high), first_lanes, bytes);
}

// Copies 64-byte blocks to the aligned d + i on, from s + i, which lies
// `shift` bytes past a 64-byte boundary, with aligned loads only: each block
// is cut from the two aligned blocks it spans, each loaded once. Stops
// before the last aligned block would reach past s + n, and returns the
// offset after the last block. Each block's loads come before its store, and
// its store ends at least 64 bytes below the next load, so that a move to a
// lower address reads every byte before it is overwritten.
template <int shift>
[[gnu::target("avx512f,avx512bw")]] size_t copy_shifted(char* d, const char* s, size_t i,
                                                        size_t n) {
    const char* aligned = s + i - shift;
    const char* end = s + n;
    if (aligned + 2 * vec_size > end) return i;
    vec low = _mm512_load_si512(aligned);
    for (; aligned + 3 * vec_size <= end; aligned += 2 * vec_size, i += 2 * vec_size) {
        vec middle = _mm512_load_si512(aligned + vec_size);
        vec high = _mm512_load_si512(aligned + 2 * vec_size);
        _mm512_store_si512(d + i, bytes_from<shift>(low, middle));
        _mm512_store_si512(d + i + vec_size, bytes_from<shift>(middle, high));
        low = high;
    }
    if (aligned + 2 * vec_size <= end) {
        _mm512_store_si512(d + i, bytes_from<shift>(low, _mm512_load_si512(aligned + vec_size)));
        i += vec_size;
    }
    return i;
}

using shifted_copy = size_t (*)(char*, const char*, size_t, size_t);

template <int... shifts>
constexpr std::array<shifted_copy, vec_size> by_shift(std::integer_sequence<int, shifts...>) {
    return {copy_shifted<shifts>...};
}

// The copy of each shift of the source against the aligned destination.
constexpr std::array<shifted_copy, vec_size> copy_by_shift =
    by_shift(std::make_integer_sequence<int, vec_size>{});

// Copies 64-byte blocks to the aligned d + i on with streaming stores, from
// unaligned loads; returns the offset after the last one.
[[gnu::target("avx512f,avx512bw")]] size_t copy_streaming(char* d, const char* s, size_t i,
                                                          size_t n) {
    for (; i + vec_size <= n; i += vec_size)
        _mm512_stream_si512(reinterpret_cast<vec*>(d + i), load(s + i));
    _mm_sfence();
    return i;
}

// Copies n bytes forward, to a separate buffer or to a lower address in the
// same one. Below 64 bytes one masked load and store. Else the first and
// last 64 bytes are loaded before any store and stored after all the
// others, with the values they had; in between, every store is 64-byte
// aligned on the destination, and every load too but for a few blocks at
// either end: the source of a rule's remainder lies at any offset from its
// destination, and 384 KiB copied to a destination 1 byte off took 4 % more
// time than aligned this way, 14 % more with unaligned loads.
[[gnu::target("avx512f,avx512bw")]] void copy_forward(char* d, const char* s, size_t n,
                                                      bool streaming) {
    if (n < vec_size) {
        const __mmask64 within = (uint64_t{1} << n) - 1;
        _mm512_mask_storeu_epi8(d, within, _mm512_maskz_loadu_epi8(within, s));
        return;
    }
    vec first = load(s);
    vec last = load(s + n - vec_size);
    size_t i = vec_size - (reinterpret_cast<uintptr_t>(d) & (vec_size - 1));
    if (streaming) {
        i = copy_streaming(d, s, i, n);
    } else {
        size_t shift = reinterpret_cast<uintptr_t>(s + i) & (vec_size - 1);
        // The first aligned load may not start before the source.
        if (i < shift && i + vec_size <= n) {
            store(d + i, load(s + i));
            i += vec_size;
        }
        if (i >= shift) i = copy_by_shift[shift](d, s, i, n);
    }
    for (; i + vec_size <= n; i += vec_size) store(d + i, load(s + i));
    store(d + n - vec_size, last);
    store(d, first);
}

}  // namespace

[[gnu::target("avx512f,avx512bw")]] void copy_avx512(char* destination, const char* source,
                                                     size_t n) {
    copy_forward(destination, source, n, n >= stream_threshold);
}

[[gnu::target("avx512f,avx512bw")]] void move_left_avx512(char* destination, const char* source,
                                                          size_t n) {
    copy_forward(destination, source, n, false);
}

#endif
