#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "kernels.h"

namespace {

using vec = __m256i;
constexpr size_t vec_size = sizeof(vec);
constexpr size_t round_size = 4 * vec_size;

[[gnu::target("avx2")]] inline vec load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const vec*>(p));
}

[[gnu::target("avx2")]] inline void store(char* p, vec v) {
    _mm256_storeu_si256(reinterpret_cast<vec*>(p), v);
}

// Stores v at p, with a streaming store when asked, for which p must be
// 32-byte aligned.
template <bool streaming>
[[gnu::target("avx2")]] inline void put(char* p, vec v) {
    if constexpr (streaming) {
        _mm256_stream_si256(reinterpret_cast<vec*>(p), v);
    } else {
        store(p, v);
    }
}

// Copies 128-byte rounds from offset i on while a whole round fits, and
// returns the offset after the last one. The four loads of a round come
// before its stores, so that a move to a lower address reads every byte
// before it is overwritten. Streaming is for buffers that do not overlap.
template <bool streaming>
[[gnu::target("avx2")]] size_t copy_rounds(char* d, const char* s, size_t i, size_t n) {
    for (; i + round_size <= n; i += round_size) {
        vec a = load(s + i);
        vec b = load(s + i + vec_size);
        vec c = load(s + i + 2 * vec_size);
        vec e = load(s + i + 3 * vec_size);
        put<streaming>(d + i, a);
        put<streaming>(d + i + vec_size, b);
        put<streaming>(d + i + 2 * vec_size, c);
        put<streaming>(d + i + 3 * vec_size, e);
    }
    if constexpr (streaming) _mm_sfence();
    return i;
}

// Copies n >= 32 bytes forward, to a separate buffer or to a lower address
// in the same one. The first and last 32 bytes are loaded before any store
// and stored after all the others, with the values they had; in between,
// every store is 32-byte aligned on the destination, so that no store
// splits a cache line (measured: 29-32 GB/s at 4 MiB whatever the offsets
// of source and destination).
[[gnu::target("avx2")]] void copy_forward(char* d, const char* s, size_t n, bool streaming) {
    vec first = load(s);
    vec last = load(s + n - vec_size);
    size_t i = vec_size - (reinterpret_cast<uintptr_t>(d) & (vec_size - 1));
    i = streaming ? copy_rounds<true>(d, s, i, n) : copy_rounds<false>(d, s, i, n);
    for (; i + vec_size <= n; i += vec_size) store(d + i, load(s + i));
    store(d + n - vec_size, last);
    store(d, first);
}

}  // namespace

[[gnu::target("avx2")]] void copy_avx2(char* destination, const char* source, size_t n) {
    if (n < vec_size) {
        std::memcpy(destination, source, n);
        return;
    }
    copy_forward(destination, source, n, n >= stream_threshold);
}

[[gnu::target("avx2")]] void move_left_avx2(char* destination, const char* source, size_t n) {
    if (n < vec_size) {
        std::memmove(destination, source, n);
        return;
    }
    // Never streams: the floor replay of T(1000) took 8.2 s with streaming
    // stores from 4 MiB on, against 5.2 s without.
    copy_forward(destination, source, n, false);
}

#endif
