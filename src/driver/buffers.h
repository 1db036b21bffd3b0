// The two term buffers, fixed arrays for the life of the process.
#pragma once

#include <cstdint>

constexpr int32_t buffer_capacity = 100'000'000;

extern char entrada[buffer_capacity];
extern char saida[buffer_capacity];

// Readies the buffers before their first use.
void prepara_buffers();

// Whether the buffers are backed by huge pages.
bool buffers_on_huge_pages();
