#include "stats_report.h"

#include <cinttypes>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "measure/record_figures.h"

namespace {

// The line of each figure of the record that --stats writes, by its key in
// the table of figures, whose order they come in: a printf format, newline
// included where its line ends, of the figure itself or, for a count of
// bytes, of its bytes_text.
struct stats_line {
    std::string_view key;
    const char* format;
    bool bytes = false;
};

constexpr stats_line stats_lines[] = {
    {"steps", "steps: %" PRId64 "\n"},
    {"unwraps", "unwraps: %" PRId64 "\n"},
    {"initial_length", "initial length: %s\n", true},
    {"peak_length", "peak length: %s", true},
    {"peak_step", " after step %" PRId64 "\n"},
    {"final_length", "final length: %s\n", true},
    {"work_bytes", "work: %s\n", true},
    {"moved_bytes", "moved: %s\n", true},
};

// The figure's line, or null where --stats leaves it out.
const stats_line* stats_line_of(const record_figure& figure) {
    if (figure.key == nullptr) return nullptr;
    for (const stats_line& line : stats_lines)
        if (line.key == figure.key) return &line;
    return nullptr;
}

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

// The first line of where the run was measured: the CPU, the kernel set,
// the huge pages, when it started and the load as reduz started.
void write_context(std::FILE* out, const run_context& context) {
    std::fprintf(out, "context: cpu %s, kernel set %s, huge pages %s, started %s, load average ",
                 context.cpu.c_str(), context.kernel_set.c_str(), context.huge_pages ? "yes" : "no",
                 context.date.c_str());
    if (context.load_average) {
        std::fprintf(out, "%.2f\n", *context.load_average);
    } else {
        std::fputs("unknown\n", out);
    }
}

// The third line of where the run was measured: what the machine is made
// of and what of it the process may use, with the compiler last, as its
// flags hold commas.
void write_machine(std::FILE* out, const run_context& context) {
    std::fprintf(out,
                 "machine: cpus %d (%s), caches l1d %s, l2 %s, l3 %s, memory %s, thp %s, governor "
                 "%s, kernel %s, compiler %s\n",
                 context.cpus, context.cpu_list.c_str(), bytes_text(context.caches.l1d).c_str(),
                 bytes_text(context.caches.l2).c_str(), bytes_text(context.caches.l3).c_str(),
                 bytes_text(context.memory_bytes).c_str(), context.thp.c_str(),
                 context.governor.empty() ? "none" : context.governor.c_str(),
                 context.kernel.c_str(), context.compiler.c_str());
}

// The replicas' line: how many, and the min, median and max of their times.
void write_replicas(std::FILE* out, const std::vector<double>& replica_seconds) {
    const run_times times{replica_seconds};
    std::fprintf(out, "copies: %zu, each min %.6f s, median %.6f s, max %.6f s\n",
                 replica_seconds.size(), times.min(), times.median(), times.max());
}

}  // namespace

void write_floors(std::FILE* out, const floor_times& floors) {
    const size_t rounds = floors.run_floor.seconds.size();
    std::fprintf(out, "floors: run/floor %.3f, run/piece floor %.3f, medians of %zu round%s\n",
                 floors.run_floor.median(), floors.run_piece_floor.median(), rounds,
                 rounds == 1 ? "" : "s");
    for (const floor_set_times& t : floors.sets)
        std::fprintf(out, "floors with %s: whole-term %.6f s, piece %.6f s\n", t.kernel_set.c_str(),
                     t.whole.median(), t.piece.median());
}

std::string bytes_text(int64_t bytes) {
    constexpr const char* units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    // The unit is the largest in which the figure, to a tenth, is 1 or more.
    double figure = static_cast<double>(bytes);
    int unit = -1;
    while (unit + 1 < static_cast<int>(std::size(units)) && std::round(figure * 10) >= 10240) {
        figure /= 1024;
        unit++;
    }
    if (unit < 0) return text;
    char in_unit[32];
    if (bytes % (int64_t{1} << (10 * (unit + 1))) == 0) {
        std::snprintf(in_unit, sizeof in_unit, " (%.0f %s)", figure, units[unit]);
    } else {
        std::snprintf(in_unit, sizeof in_unit, " (%.1f %s)", figure, units[unit]);
    }
    return text + in_unit;
}

void write_stats_report(std::FILE* out, const run_result& result) {
    const measurement& m = result.m;
    const run_context& context = result.context;
    const run_record& rec = m.records[0];
    write_context(out, context);
    std::fprintf(out, "kernels: %s\n", context.kernels.c_str());
    write_machine(out, context);
    for (const std::string& warning : result.warnings)
        std::fprintf(out, "warning: %s\n", warning.c_str());
    std::fprintf(out, "engine: %s\n", engine_name(result.plan.engine));
    std::fprintf(out, "stop: %s\n", stop_name(rec.stop));
    std::fprintf(out, "check: %s\n", check_basis_name(result.check.basis));
    for (const record_figure& f : record_figures) {
        if (f.value == nullptr) {
            write_head_counts(out, rec);
        } else if (const stats_line* line = stats_line_of(f)) {
            if (line->bytes) {
                std::fprintf(out, line->format, bytes_text(rec.*f.value).c_str());
            } else {
                std::fprintf(out, line->format, rec.*f.value);
            }
        }
    }
    write_times(out, m.times);
    if (!m.replica_seconds.empty()) write_replicas(out, m.replica_seconds);
    // GB/s of work means what the engine moved only for an engine that
    // writes the whole term at every step; steps per second mean as much
    // for both.
    if (traits_of(result.plan.engine).copies_whole_term) {
        std::fprintf(out, "rate: %.3f GB/s of work, %.0f steps/s\n", result.bytes_per_second / 1e9,
                     result.steps_per_second);
    } else {
        std::fprintf(out, "rate: %.0f steps/s\n", result.steps_per_second);
    }
    if (m.floors) write_floors(out, *m.floors);
}
