#include "trace.h"

#include <cinttypes>

// Standard error is unbuffered: give it a buffer, or each line would take
// three writes.
trace_watcher::trace_watcher(std::FILE* out) : out_(out) {
    std::setvbuf(out_, nullptr, _IOFBF, 1 << 16);
}

void trace_watcher::before_run(const char* term, int64_t length) { write_line(0, term, length); }

void trace_watcher::after_step(int64_t step, char, const char* term, int64_t length) {
    write_line(step, term, length);
}

// Flushed before the report, and checked after it (finish_measurement), so
// that a trace that cannot be written still lets the report out.
void trace_watcher::after_run(const run_record&) { std::fflush(out_); }

void trace_watcher::write_line(int64_t step, const char* term, int64_t length) {
    std::fprintf(out_, "%" PRId64 "\t", step);
    std::fwrite(term, 1, static_cast<size_t>(length), out_);
    std::fputc('\n', out_);
}
