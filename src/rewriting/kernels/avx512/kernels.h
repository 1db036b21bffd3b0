// The AVX-512 kernels, built for any x86-64; they may run only where the CPU
// reports AVX-512F and AVX-512BW.
#pragma once

#include <cstddef>
#include <cstdint>

void copy_avx512(char* destination, const char* source, size_t n);
void move_left_avx512(char* destination, const char* source, size_t n);
int32_t casa_parenteses_avx512(const char* text, int32_t* pos);
