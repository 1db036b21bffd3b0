// The AVX-512 kernels, built for any x86-64; they may run only where the CPU
// reports AVX-512F, AVX-512BW, AVX-512VL, BMI2 and POPCNT.
#pragma once

#include <cstdint>

int32_t casa_parenteses_avx512(const char* text, int32_t* pos, int32_t length);
int32_t copy_group_avx512(char* destination, const char* text, int32_t* pos, int32_t length);
