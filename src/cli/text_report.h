// The text report, unless --json: the final term, a newline, then the time
// line with no newline after it.
#pragma once

#include <cstdint>
#include <cstdio>

void write_term(std::FILE* out, const char* term, int64_t length);

// The time line, "Tempo = %lf" with the seconds.
void write_time(std::FILE* out, double seconds);
