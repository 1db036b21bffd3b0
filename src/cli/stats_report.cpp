#include "stats_report.h"

#include <cinttypes>
#include <cstring>
#include <string>

#include "copies_check.h"
#include "driver/run_warnings.h"
#include "options.h"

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
    std::fprintf(out, "time: median %.6f s, min %.6f s, max %.6f s over %zu runs, cv %.2f %%\n",
                 times.median(), times.min(), times.max(), times.seconds.size(), 100 * times.cv());
    std::fputs("runs:", out);
    for (double t : times.seconds) std::fprintf(out, " %.6f", t);
    std::fputc('\n', out);
}

// The second line of where the run was measured: what the machine is made
// of, with the compiler last, as its flags hold commas.
void write_machine(std::FILE* out, const run_context& context) {
    std::fprintf(out,
                 "machine: caches l1d %" PRId64 ", l2 %" PRId64 ", l3 %" PRId64
                 " bytes, memory %" PRId64 " bytes, thp %s, governor %s, kernel %s, compiler %s\n",
                 context.caches.l1d, context.caches.l2, context.caches.l3, context.memory_bytes,
                 context.thp.c_str(), context.governor.empty() ? "none" : context.governor.c_str(),
                 context.kernel.c_str(), context.compiler.c_str());
}

// The copies' line: how many, and the min, median and max of their times.
void write_copies(std::FILE* out, const std::vector<double>& copy_seconds) {
    const run_times times{copy_seconds};
    std::fprintf(out, "copies: %zu, each min %.6f s, median %.6f s, max %.6f s\n",
                 copy_seconds.size(), times.min(), times.median(), times.max());
}

}  // namespace

void write_stats_report(std::FILE* out, const char* engine, const run_record& rec,
                        const run_times& times, const run_context& context,
                        const run_check& check, const std::vector<double>& copy_seconds) {
    const int copies = runs_at_once(copy_seconds);
    std::fprintf(out, "context: cpu %s, copy path %s, huge pages %s\n", context.cpu.c_str(),
                 context.copy_path.c_str(), context.huge_pages ? "yes" : "no");
    std::fprintf(out, "kernels: %s\n", context.kernels.c_str());
    write_machine(out, context);
    for (const std::string& warning :
         run_warnings(rec, times, context, std::strcmp(engine, engine_name(engine_kind::copy)) == 0,
                      copies))
        std::fprintf(out, "warning: %s\n", warning.c_str());
    std::fprintf(out, "engine: %s\n", engine);
    std::fprintf(out, "stop: %s\n", stop_name(rec.stop));
    std::fprintf(out, "check: %s\n", check_basis_name(check.basis));
    std::fprintf(out, "steps: %" PRId64 "\n", rec.steps);
    std::fprintf(out, "unwraps: %" PRId64 "\n", rec.unwraps);
    write_head_counts(out, rec);
    std::fprintf(out, "initial length: %" PRId64 " bytes\n", rec.initial_length);
    std::fprintf(out, "peak length: %" PRId64 " bytes after step %" PRId64 "\n", rec.peak_length,
                 rec.peak_step);
    std::fprintf(out, "final length: %" PRId64 " bytes\n", rec.final_length);
    std::fprintf(out, "work: %" PRId64 " bytes\n", rec.work_bytes);
    std::fprintf(out, "moved: %" PRId64 " bytes\n", rec.moved_bytes);
    write_times(out, times);
    if (!copy_seconds.empty()) write_copies(out, copy_seconds);
    std::fprintf(out, "rate: %.3f GB/s of work\n",
                 times.bytes_per_second(copies * rec.work_bytes) / 1e9);
}
