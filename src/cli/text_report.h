// The text report, unless --json: the final term, a newline, then the time
// line, with no newline after it but on a terminal.
#pragma once

#include <cstdint>
#include <cstdio>

void write_term(std::FILE* out, const char* term, int64_t length);

// The time line, "Tempo = %lf" with the seconds. On a terminal it ends with a
// newline, so that the prompt and standard error do not run on from the
// number; into a file or a pipe it ends with the number, as the benchmark's
// output always has.
void write_time(std::FILE* out, double seconds);
