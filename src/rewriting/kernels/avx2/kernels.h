// The AVX2 kernels, built for any x86-64; they may run only where the CPU
// reports AVX2 and POPCNT.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies from this size on use streaming stores, which go around the cache.
// Copying back and forth between two buffers (32 MiB L3, shared), ordinary
// stores fall from 35 GB/s at 4 MiB to 18 at 12 MiB and 11 at 20 MiB, while
// streaming stores hold 17-18 at every size.
// From 12 MiB on: the floor replay of T(1000) took 6.5 s, against 8.5 s without.
constexpr size_t stream_threshold = size_t{12} << 20;

void copy_avx2(char* destination, const char* source, size_t n);
void move_left_avx2(char* destination, const char* source, size_t n);
int32_t casa_parenteses_avx2(const char* text, int32_t* pos, int32_t length);
int32_t copy_group_avx2(char* destination, const char* text, int32_t* pos, int32_t length);
