#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "byte_loop.h"
#include "engines/buffers.h"
#include "measure/builtin_term.h"
#include "measure/floors.h"
#include "measure/measurement.h"
#include "measure/run_times.h"
#include "parts.h"
#include "platform/clock.h"
#include "ratio_line.h"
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
void write_literals(char head, const kernel_call* begin, const kernel_call* end,
                    std::span<char* const> buffers) {
    const rule_shape* rule = rule_of(head);
    if (rule == nullptr) std::abort();
    const char* literal = rule->result;
    int64_t at = 0;
    for (const kernel_call* c = begin; c < end; c++) {
        char* base = at_place(buffers, {c->destination.buffer, 0});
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

// The scan-only replay: T(n) written to the first buffer, then for each step
// its scans, on the text at the same place and from the same positions,
// timed, and then, untimed, its copies and moves and the bytes of its rule's
// result, which leave the next step's text as the run left it. Every step's
// scans must come before its copies and moves (a rule scans its items, then
// writes; an unwrapping scans its group, then moves), each scan must end
// where the run's did, and the last step must leave K.
struct scan_times {
    double seconds;        // the scans alone: the timed spans less as many empty ones
    double clock_seconds;  // the empty spans, timed after them
};

scan_times time_scans(const call_record& r, const kernel_set& kernels, int n,
                      std::span<char* const> buffers) {
    write_level(buffers[0], n);
    run_clock::duration scans{}, empty{};
    size_t begin = 0, timed = 0;
    int current = 0;  // the buffer that holds the term
    int32_t ends[max_rule_items + 1];
    for (const recorded_step& step : r.steps) {
        const size_t end = step.calls_end;
        size_t first_piece = begin;
        while (first_piece < end && r.calls[first_piece].kind == kernel_call::scan) first_piece++;
        if (first_piece - begin > std::size(ends)) std::abort();
        if (first_piece > begin) {
            run_clock::time_point start = run_clock::now();
            for (size_t c = begin; c < first_piece; c++) {
                int32_t pos = r.calls[c].pos_in;
                kernels.scan(at_place(buffers, r.calls[c].destination), &pos,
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
            if (k.kind == kernel_call::scan) std::abort();
            (k.kind == kernel_call::move ? kernels.move : kernels.copy)(
                at_place(buffers, k.destination), at_place(buffers, k.source),
                static_cast<size_t>(k.n));
        }
        if (step.head != '(') {
            write_literals(step.head, &r.calls[first_piece], &r.calls[end], buffers);
            current = r.calls[first_piece].destination.buffer;
        }
        begin = end;
    }
    if (std::strcmp(at_place(buffers, {current, 0}), "K") != 0) std::abort();
    for (size_t k = 0; k < timed; k++) {
        run_clock::time_point start = run_clock::now();
        empty += run_clock::now() - start;
    }
    return {std::chrono::duration<double>(scans - empty).count(),
            std::chrono::duration<double>(empty).count()};
}

// The median time of each set's floor, as "sized 1.234 s, avx2 1.240 s".
std::string set_times(const floor_times& floors, run_times floor_set_times::*floor, int decimals) {
    std::string text;
    for (const floor_set_times& t : floors.sets) {
        char figure[64];
        std::snprintf(figure, sizeof figure, "%s%s %.*f s", text.empty() ? "" : ", ",
                      t.kernel_set.c_str(), decimals, (t.*floor).median());
        text += figure;
    }
    return text;
}

// The median of each round's faster floor, of the kind given.
double faster_floor(const floor_times& floors, run_times floor_set_times::*floor) {
    run_times faster;
    for (size_t r = 0; r < floors.run_floor.seconds.size(); r++) {
        double seconds = (floors.sets[0].*floor).seconds[r];
        for (const floor_set_times& t : floors.sets)
            seconds = std::min(seconds, (t.*floor).seconds[r]);
        faster.seconds.push_back(seconds);
    }
    return faster.median();
}

}  // namespace

void measure_level(int n, int repetitions, int byte_repetitions) {
    const run_plan plan = bench_plan(n);
    measurer runs(plan);
    floor_meter floors(plan);
    const between_runs floors_round = [&](reducer& engine, const measurement& so_far) {
        floors.round(engine, so_far);
    };
    char* const buffer_pair[] = {entrada, saida};
    const std::span<char* const> buffers{buffer_pair};
    // The ratios take the same statistics as the times.
    run_times run, byte_loop, scans, scan_clock, pieces_over_whole, scans_over_run;
    run_record rec;
    const auto run_and_floors = [&] {
        const measurement m = checked_measure(runs, plan, nullptr, floors_round);
        rec = m.records[0];
        run.seconds.push_back(m.times.seconds[0]);
    };
    const auto scan_replay = [&] {
        const scan_times s = time_scans(floors.record(), *kernel_set_in_use, n, buffers);
        scans.seconds.push_back(s.seconds);
        scan_clock.seconds.push_back(s.clock_seconds);
    };
    // The scans need the record of the first round.
    for (int r = 0; r < repetitions; r++) {
        if (r % 2 == 0) {
            run_and_floors();
            scan_replay();
        } else {
            scan_replay();
            run_and_floors();
        }
        const floor_times& f = floors.times();
        pieces_over_whole.seconds.push_back(f.run_floor.seconds.back() /
                                            f.run_piece_floor.seconds.back());
        scans_over_run.seconds.push_back(scans.seconds.back() / run.seconds.back());
        if (r < byte_repetitions) byte_loop.seconds.push_back(time_byte_loop(n, rec.steps));
    }
    const floor_times& f = floors.times();
    size_t scan_count = 0;
    int64_t scanned = 0;
    for (const kernel_call& c : floors.record().calls)
        if (c.kind == kernel_call::scan) {
            scan_count++;
            scanned += c.pos_out - c.pos_in;
        }
    const size_t piece_count = pieces_of(floors.record(), buffers).size();
    double t = run.median();
    std::printf("T(%d)  %lld steps, %.1f GB of work, peak %.1f MB; medians of %d runs\n", n,
                static_cast<long long>(rec.steps), rec.work_bytes / 1e9, rec.peak_length / 1e6,
                repetitions);
    std::printf("  run        %8.3f s  %6.2f GB/s\n", t, rec.work_bytes / t / 1e9);
    std::printf("  floor      %8.3f s  (%s)\n", faster_floor(f, &floor_set_times::whole),
                set_times(f, &floor_set_times::whole, 3).c_str());
    print_ratio("run/floor  ", f.run_floor, 8, 3);
    if (!byte_loop.seconds.empty()) {
        double b = byte_loop.median();
        std::printf("  byte loop  %8.3f s  byte-loop/run %.2f  (%zu runs)\n", b, b / t,
                    byte_loop.seconds.size());
    }
    std::printf("  piece floor        %8.4f s  (%zu copies and moves; %s)\n",
                faster_floor(f, &floor_set_times::piece), piece_count,
                set_times(f, &floor_set_times::piece, 4).c_str());
    print_ratio("run/piece floor    ", f.run_piece_floor, 8, 3, "; goal at most 1.02");
    print_ratio("piece/whole floor  ", pieces_over_whole, 8, 3, "; run/whole floor is run/floor");
    std::printf(
        "  item scans         %8.3f ms  (%zu scans of %.2f MB; less %.3f ms of the clock)\n",
        scans.median() * 1e3, scan_count, scanned / 1e6, scan_clock.median() * 1e3);
    print_ratio("item scans/run     ", scans_over_run, 8, 4);
    std::fflush(stdout);
}
