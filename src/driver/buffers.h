// The two term buffers, fixed arrays for the life of the process.
#pragma once

#include <cstdint>

constexpr int32_t buffer_capacity = 100'000'000;

extern char entrada[buffer_capacity];
extern char saida[buffer_capacity];
