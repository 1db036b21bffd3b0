// Compiler hints, defined once here with plain fallbacks for other compilers.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define likely(x) (__builtin_expect(!!(x), 1))
#define unlikely(x) (__builtin_expect(!!(x), 0))
#define noinline __attribute__((noinline))
#else
#define likely(x) (x)
#define unlikely(x) (x)
#define noinline
#endif

// Compiles one function for CPUs with AVX2 and POPCNT, whatever the build's
// target; it may run only where the CPU reports both.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define avx2_function __attribute__((target("avx2,popcnt")))
#endif
