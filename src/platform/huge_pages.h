// Transparent huge pages behind a range of memory, asked for before the range
// is first touched; machine.h reads back what the system gave.
#pragma once

#include <cstdint>

inline constexpr int64_t huge_page_bytes = int64_t{2} << 20;

// Asks for huge pages behind the range; it takes effect only on pages not yet
// touched.
void ask_for_huge_pages(char* start, int64_t size);
