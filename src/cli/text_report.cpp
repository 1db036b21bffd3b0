/*
 * Writes a term by its byte count, so that it needs no NUL, and the time after it.
 */
#include "text_report.h"

#include <unistd.h>

void write_term(std::FILE* out, const char* term, int64_t length) {
    std::fwrite(term, 1, static_cast<size_t>(length), out);
    std::fputc('\n', out);
}

void write_time(std::FILE* out, double seconds) {
    std::fprintf(out, "Tempo = %lf", seconds);
    if (isatty(fileno(out))) std::fputc('\n', out);
}
