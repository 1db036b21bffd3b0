// The table entry of each kernel set, defined beside its kernels.
#pragma once

#include "kernel_set.h"

extern const kernel_set portable_kernel_set;

#if defined(__x86_64__)
extern const kernel_set avx2_kernel_set;
extern const kernel_set avx512_kernel_set;
extern const kernel_set sized_kernel_set;
#endif
