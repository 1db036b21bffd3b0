// The report of a run on standard output: the final term, a newline, then the
// time line with no newline after it. The time is read between the two, so
// that it covers writing the term.
#pragma once

#include <cstdint>
#include <cstdio>

void escreve_termo(std::FILE* out, const char* term, int64_t length);

// "Tempo = %lf" with the seconds.
void escreve_tempo(std::FILE* out, double seconds);
