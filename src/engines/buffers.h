// The two term buffers, fixed arrays for the life of the process.
#pragma once

#include <cstdint>

constexpr int32_t buffer_capacity = 100'000'000;

extern char entrada[buffer_capacity];
extern char saida[buffer_capacity];

// Asks for huge pages behind both buffers; it takes effect only on pages
// not yet touched, so it runs before their first use.
void prepare_buffers();

// Whether both buffers have huge pages behind them now. Pages come with the
// first touch, so this tells after the buffers have been used.
bool buffers_on_huge_pages();
