#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "byte_loop.h"
#include "engines/buffers.h"
#include "measure/builtin_term.h"
#include "measure/measurement.h"
#include "measure/run_times.h"
#include "parts.h"
#include "platform/clock.h"
#include "ratio_line.h"
#include "replay.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/kernels/kernel_set.h"
#include "rewriting/rule_table.h"

namespace {

// Seconds for the byte-loop reducer on T(n), which must end on K in the
// same number of steps.
double time_byte_loop(int n, int64_t steps) {
    write_level(entrada, n);
    int64_t taken;
    run_clock::time_point start = run_clock::now();
    char* final_term = reduz_byte_loop(entrada, saida, &taken);
    double seconds = seconds_since(start);
    if (taken != steps || std::strcmp(final_term, "K") != 0) std::abort();
    return seconds;
}

// Writes the bytes of a rule's result that no copy wrote, its parentheses and
// letters: they fill the gaps between the step's copies, in the result's
// order.
void write_literals(char head, const kernel_call* begin, const kernel_call* end) {
    const rule_shape* rule = rule_of(head);
    if (rule == nullptr) std::abort();
    const char* literal = rule->result;
    int64_t at = 0;
    for (const kernel_call* c = begin; c < end; c++) {
        char* base = at_place({c->destination.buffer, 0});
        for (; at < c->destination.offset; at++) {
            while (*literal != '\0' && is_item_digit(*literal)) literal++;
            if (*literal == '\0') std::abort();
            base[at] = *literal++;
        }
        at = c->destination.offset + c->n;
    }
    while (*literal != '\0' && is_item_digit(*literal)) literal++;
    if (*literal != '\0') std::abort();
}

// The scan-only replay: T(n) written to entrada, then for each step its scans,
// on the text at the same place and from the same positions, timed, and
// then, untimed, its copies and moves and the bytes of its rule's result,
// which leave the next step's text as the run left it. Each scan must end
// where the run's did, and the last step must leave K.
struct scan_times {
    double seconds;        // the scans alone: the timed spans less as many empty ones
    double clock_seconds;  // the empty spans, timed after them
};

scan_times time_scans(const call_record& r, const kernel_set& kernels, int n) {
    write_level(entrada, n);
    run_clock::duration scans{}, empty{};
    size_t begin = 0, timed = 0;
    int current = 0;  // the buffer that holds the term
    int32_t ends[max_rule_items + 1];
    for (size_t s = 0; s < r.step_ends.size(); s++) {
        const size_t end = r.step_ends[s];
        size_t first_piece = begin;
        while (first_piece < end && r.calls[first_piece].kind == kernel_call::scan) first_piece++;
        if (first_piece - begin > std::size(ends)) std::abort();
        if (first_piece > begin) {
            run_clock::time_point start = run_clock::now();
            for (size_t c = begin; c < first_piece; c++) {
                int32_t pos = r.calls[c].pos_in;
                kernels.scan(at_place(r.calls[c].destination), &pos,
                             static_cast<int32_t>(r.calls[c].n));
                ends[c - begin] = pos;
            }
            scans += run_clock::now() - start;
            timed++;
            for (size_t c = begin; c < first_piece; c++)
                if (ends[c - begin] != r.calls[c].pos_out) std::abort();
        }
        for (size_t c = first_piece; c < end; c++) {
            const kernel_call& k = r.calls[c];
            (k.kind == kernel_call::move ? kernels.move : kernels.copy)(
                at_place(k.destination), at_place(k.source), static_cast<size_t>(k.n));
        }
        if (r.heads[s] != '(') {
            write_literals(r.heads[s], &r.calls[first_piece], &r.calls[end]);
            current = r.calls[first_piece].destination.buffer;
        }
        begin = end;
    }
    if (std::strcmp(at_place({current, 0}), "K") != 0) std::abort();
    for (size_t k = 0; k < timed; k++) {
        run_clock::time_point start = run_clock::now();
        empty += run_clock::now() - start;
    }
    return {std::chrono::duration<double>(scans - empty).count(),
            std::chrono::duration<double>(empty).count()};
}

}  // namespace

void measure_level(int n, int repetitions, int byte_repetitions) {
    std::vector<replay_step> steps = record_run(n);
    const call_record calls = record_calls(n);
    const std::vector<piece> pieces = pieces_of(calls);
    size_t scan_count = 0;
    int64_t scanned = 0;
    for (const kernel_call& c : calls.calls)
        if (c.kind == kernel_call::scan) {
            scan_count++;
            scanned += c.pos_out - c.pos_in;
        }
    const run_plan plan = bench_plan(n);
    measurer runs(plan);
    // The ratios take the same statistics as the times.
    run_times run, floor_set, floor_libc, ratio, byte_loop, piece_floor, scans, scan_clock;
    run_times over_pieces, pieces_over_whole, scans_over_run;
    run_record rec;
    const std::function<void()> parts[] = {
        [&] {
            const measurement m = checked_measure(runs, plan);
            rec = m.records[0];
            run.seconds.push_back(m.times.seconds[0]);
        },
        [&] { floor_set.seconds.push_back(time_floor(steps, *kernel_set_in_use)); },
        [&] { floor_libc.seconds.push_back(time_floor(steps, find_kernel_set("portable"))); },
        [&] { piece_floor.seconds.push_back(time_pieces(pieces, *kernel_set_in_use)); },
        [&] {
            const scan_times s = time_scans(calls, *kernel_set_in_use, n);
            scans.seconds.push_back(s.seconds);
            scan_clock.seconds.push_back(s.clock_seconds);
        },
    };
    for (int r = 0; r < repetitions; r++) {
        if (r % 2 == 0)
            for (const auto& part : parts) part();
        else
            for (auto part = std::rbegin(parts); part != std::rend(parts); ++part) (*part)();
        const double whole = std::min(floor_set.seconds.back(), floor_libc.seconds.back());
        ratio.seconds.push_back(run.seconds.back() / whole);
        over_pieces.seconds.push_back(run.seconds.back() / piece_floor.seconds.back());
        pieces_over_whole.seconds.push_back(piece_floor.seconds.back() / whole);
        scans_over_run.seconds.push_back(scans.seconds.back() / run.seconds.back());
        if (r < byte_repetitions) byte_loop.seconds.push_back(time_byte_loop(n, rec.steps));
    }
    double t = run.median();
    std::printf("T(%d)  %lld steps, %.1f GB of work, peak %.1f MB; medians of %d runs\n", n,
                static_cast<long long>(rec.steps), rec.work_bytes / 1e9, rec.peak_length / 1e6,
                repetitions);
    std::printf("  run        %8.3f s  %6.2f GB/s\n", t, rec.work_bytes / t / 1e9);
    std::printf("  floor      %8.3f s  (%s kernels %.3f s, libc %.3f s)\n",
                std::min(floor_set.median(), floor_libc.median()), kernel_set_in_use->name,
                floor_set.median(), floor_libc.median());
    print_ratio("run/floor  ", ratio, 8, 3);
    if (!byte_loop.seconds.empty()) {
        double b = byte_loop.median();
        std::printf("  byte loop  %8.3f s  byte-loop/run %.2f  (%zu runs)\n", b, b / t,
                    byte_loop.seconds.size());
    }
    std::printf("  piece floor        %8.4f s  (%zu copies and moves, %s kernels)\n",
                piece_floor.median(), pieces.size(), kernel_set_in_use->name);
    print_ratio("run/piece floor    ", over_pieces, 8, 3, "; goal at most 1.02");
    print_ratio("piece/whole floor  ", pieces_over_whole, 8, 3, "; run/whole floor is run/floor");
    std::printf(
        "  item scans         %8.3f ms  (%zu scans of %.2f MB; less %.3f ms of the clock)\n",
        scans.median() * 1e3, scan_count, scanned / 1e6, scan_clock.median() * 1e3);
    print_ratio("item scans/run     ", scans_over_run, 8, 4);
    std::fflush(stdout);
}
