#include "stats_report.h"

#include <cinttypes>

namespace {

// A head byte as it reads: itself when printable, else \xNN.
void write_head(std::FILE* out, unsigned char byte) {
    if (byte >= 0x21 && byte <= 0x7E) {
        std::fputc(byte, out);
    } else {
        std::fprintf(out, "\\x%02X", byte);
    }
}

void write_head_counts(std::FILE* out, const run_record& rec) {
    std::fputs("heads:", out);
    for (int byte = 0; byte < 256; byte++) {
        if (rec.heads[byte] == 0) continue;
        std::fputc(' ', out);
        write_head(out, static_cast<unsigned char>(byte));
        std::fprintf(out, " %" PRId64, rec.heads[byte]);
    }
    std::fputc('\n', out);
}

// The time line: the one time, or the median with every time and the range.
void write_times(std::FILE* out, const run_times& times) {
    if (times.seconds.size() == 1) {
        std::fprintf(out, "time: %.6f s\n", times.seconds[0]);
        return;
    }
    std::fprintf(out, "time: median %.6f s, min %.6f s, max %.6f s over %zu runs\n", times.median(),
                 times.min(), times.max(), times.seconds.size());
    std::fputs("runs:", out);
    for (double t : times.seconds) std::fprintf(out, " %.6f", t);
    std::fputc('\n', out);
}

}  // namespace

void write_stats_report(std::FILE* out, const run_record& rec, const run_times& times,
                        const run_context& context) {
    std::fprintf(out, "context: cpu %s, copy path %s, huge pages %s\n", context.cpu.c_str(),
                 context.copy_path.c_str(), context.huge_pages ? "yes" : "no");
    std::fprintf(out, "kernels: %s\n", context.kernels.c_str());
    std::fprintf(out, "stop: %s\n", stop_name(rec.stop));
    std::fprintf(out, "steps: %" PRId64 "\n", rec.steps);
    std::fprintf(out, "unwraps: %" PRId64 "\n", rec.unwraps);
    write_head_counts(out, rec);
    std::fprintf(out, "initial length: %" PRId64 " bytes\n", rec.initial_length);
    std::fprintf(out, "peak length: %" PRId64 " bytes after step %" PRId64 "\n", rec.peak_length,
                 rec.peak_step);
    std::fprintf(out, "final length: %" PRId64 " bytes\n", rec.final_length);
    std::fprintf(out, "work: %" PRId64 " bytes\n", rec.work_bytes);
    write_times(out, times);
    std::fprintf(out, "rate: %.3f GB/s of work\n",
                 static_cast<double>(rec.work_bytes) / times.median() / 1e9);
}
