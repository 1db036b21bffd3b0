// The kernels behind copy_bytes, move_left and casa_parenteses: a portable
// one of each, and faster ones for CPUs that have the instructions. All of a
// kind give the same bytes and positions; copy_path.cpp picks one set at
// start-up.
#pragma once

#include <cstddef>
#include <cstdint>

using copy_kernel = void (*)(char* destination, const char* source, size_t n);
using scan_kernel = int32_t (*)(const char* text, int32_t* pos);

// Copies n bytes between buffers that do not overlap.
void copy_portable(char* destination, const char* source, size_t n);

// Moves n bytes to a lower address in the same buffer; the ranges may overlap.
void move_left_portable(char* destination, const char* source, size_t n);

// The matching scan of casa_parenteses, one byte at a time.
int32_t casa_parenteses_portable(const char* text, int32_t* pos);

#if defined(__x86_64__)
// Copies from this size on use streaming stores, which go around the cache.
// Measured here (32 MiB L3, shared): copying back and forth between two
// buffers, ordinary stores fall from 35 GB/s at 4 MiB to 18 at 12 MiB and
// 11 at 20 MiB, while streaming stores hold 17-18 at every size; the whole
// T(1000) run with them from 12 MiB on took 6.5 s against 8.5 s without.
constexpr size_t stream_threshold = size_t{12} << 20;

// As copy_portable, with AVX2.
void copy_avx2(char* destination, const char* source, size_t n);

// As move_left_portable, with AVX2.
void move_left_avx2(char* destination, const char* source, size_t n);

// As casa_parenteses_portable, with AVX2.
int32_t casa_parenteses_avx2(const char* text, int32_t* pos);
#endif
