// The whole built-in run of T(1000), T(500) and T(200), each measured in
// turn with its memory floors (the whole-term one, and the piece floor of the
// run's own copies and moves), its group scans replayed alone and the
// byte-loop reducer, in the same process and on the same two buffers; then
// the fast engine on T(1000) in turn with the copy engine, and on T(20000)
// and T(200000), with the peak memory of T(200000) and T(400000); then, on
// every CPU at once, the floor of T(1000) beside the run of T(1000). Prints
// medians over the repetitions.
//
//   reduz_run_bench [repetitions [byte-loop repetitions]]
//   reduz_run_bench levels [repetitions [byte-loop repetitions]]
//                                               the three levels alone
//   reduz_run_bench all-cores [repetitions]     the all-core part alone
//   reduz_run_bench size-classes [rounds]       the sized set's table alone
//   reduz_run_bench fast [repetitions]          the fast engine's part alone
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_loop.h"
#include "engines/buffers.h"
#include "engines/loop.h"
#include "kernel_set_check.h"
#include "kernel_timer.h"
#include "measure/builtin_term.h"
#include "measure/context.h"
#include "measure/measurement.h"
#include "measure/plan.h"
#include "measure/replicas.h"
#include "measure/result_check.h"
#include "measure/run_times.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/mapped_buffer.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/kernels/kernel_set.h"
#include "rewriting/kernels/sized/size_classes.h"
#include "rewriting/rule_table.h"

namespace {

// One step as the floor replays it: whether it was an unwrapping, and the
// length of the term it left.
struct replay_step {
    bool unwrap;
    int64_t length;
};

// Watches a run for the sequence of its steps.
struct step_recorder : run_watch {
    std::vector<replay_step> steps;
    step_observer recording{record_step, this, false};

    static void record_step(void* context, int64_t, char head, const char*, int64_t length) {
        static_cast<step_recorder*>(context)->steps.push_back({head == '(', length});
    }
    void before_run(const char*, int64_t) override { steps.clear(); }
    const step_observer* observer() override { return &recording; }
    void after_run(const run_record&) override {}
};

// The plan of a run of T(n) that the benchmark times from its own start.
run_plan bench_plan(int n, engine_kind engine = engine_kind::copy) {
    run_plan plan;
    plan.level = n;
    plan.engine = engine;
    plan.of_the_process = false;
    return plan;
}

// The measurement of plan by runs, which must pass the family's formulas.
measurement checked_measure(measurer& runs, const run_plan& plan, run_watch* watch = nullptr) {
    measurement m = runs.measure(plan, watch);
    if (!check_set(plan, m.records).failure.empty()) std::abort();
    return m;
}

// Runs T(n) once with an observer, for the sequence of steps to replay.
std::vector<replay_step> record_run(int n) {
    const run_plan plan = bench_plan(n);
    measurer runs(plan);
    step_recorder recorder;
    checked_measure(runs, plan, &recorder);
    return recorder.steps;
}

// The same steps as bulk moves alone, on the buffers a and b, the term's
// first in a: each rule step copies the new term and its NUL into the other
// buffer, each unwrapping moves it two places left in the same one. No byte
// is looked at.
void replay_floor(const std::vector<replay_step>& steps, const kernel_set& kernels, char* a,
                  char* b) {
    char* current = a;
    char* other = b;
    for (const replay_step& s : steps) {
        size_t n = static_cast<size_t>(s.length) + 1;
        if (s.unwrap) {
            kernels.move(current, current + 2, n);
        } else {
            kernels.copy(other, current, n);
            std::swap(current, other);
        }
    }
}

// Seconds for the floor replay on the two buffers.
double time_floor(const std::vector<replay_step>& steps, const kernel_set& kernels) {
    run_clock::time_point start = run_clock::now();
    replay_floor(steps, kernels, entrada, saida);
    return seconds_since(start);
}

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

// Where a kernel call pointed: which of the two buffers (0 entrada, 1 saida)
// and how far into it.
struct buffer_place {
    int buffer;
    int64_t offset;
};

buffer_place place_of(const char* p) {
    if (p >= entrada && p < entrada + buffer_capacity) return {0, p - entrada};
    if (p >= saida && p < saida + buffer_capacity) return {1, p - saida};
    std::abort();
}

char* at_place(buffer_place place) { return (place.buffer == 0 ? entrada : saida) + place.offset; }

// One call a step made to the kernel set: a copy or a move of n bytes from
// source to destination, or a scan of the text at destination from pos_in,
// which returned pos_out.
struct kernel_call {
    enum kind_t { copy, move, scan } kind;
    buffer_place destination;
    buffer_place source;
    int64_t n;
    int32_t pos_in, pos_out;
};

// Every kernel call of a run, in order, and where each step's calls end.
struct call_record {
    std::vector<kernel_call> calls;
    std::vector<char> heads;        // each step's head byte
    std::vector<size_t> step_ends;  // step k's calls are [step_ends[k-1], step_ends[k])
};

// The recording kernel set: each call is appended to recording_into, then
// forwarded to recorded_set, the set the run would have used.
call_record* recording_into = nullptr;
const kernel_set* recorded_set = nullptr;

void recording_copy(char* destination, const char* source, size_t n) {
    recording_into->calls.push_back({kernel_call::copy, place_of(destination), place_of(source),
                                     static_cast<int64_t>(n), 0, 0});
    recorded_set->copy(destination, source, n);
}

void recording_move(char* destination, const char* source, size_t n) {
    recording_into->calls.push_back({kernel_call::move, place_of(destination), place_of(source),
                                     static_cast<int64_t>(n), 0, 0});
    recorded_set->move(destination, source, n);
}

int32_t recording_scan(const char* text, int32_t* pos) {
    const int32_t pos_in = *pos;
    const int32_t matched = recorded_set->scan(text, pos);
    recording_into->calls.push_back({kernel_call::scan, place_of(text), {}, 0, pos_in, *pos});
    return matched;
}

// Watches a run for where each step's calls end.
struct call_recorder : run_watch {
    call_record record;
    step_observer recording{record_step, this, false};

    static void record_step(void* context, int64_t, char head, const char*, int64_t) {
        call_record& r = static_cast<call_recorder*>(context)->record;
        r.heads.push_back(head);
        r.step_ends.push_back(r.calls.size());
    }
    void before_run(const char*, int64_t) override { record = {}; }
    const step_observer* observer() override { return &recording; }
    void after_run(const run_record&) override {}
};

// Runs T(n) once with the recording set in place of the set in use, which is
// put back after it. Every step's scans come before its copies and moves (a
// rule scans its items, then writes; an unwrapping scans its group, then
// moves), as the scan replay needs.
call_record record_calls(int n) {
    const run_plan plan = bench_plan(n);
    measurer runs(plan);
    call_recorder recorder;
    kernel_set recording = *kernel_set_in_use;
    recording.name = "recording";
    recording.copy = recording_copy;
    recording.move = recording_move;
    recording.scan = recording_scan;
    recorded_set = kernel_set_in_use;
    recording_into = &recorder.record;
    kernel_set_in_use = &recording;
    checked_measure(runs, plan, &recorder);
    kernel_set_in_use = recorded_set;
    recording_into = nullptr;
    call_record& r = recorder.record;
    if (r.step_ends.empty() || r.step_ends.back() != r.calls.size()) std::abort();
    size_t begin = 0;
    for (size_t end : r.step_ends) {
        bool writing = false;
        for (size_t c = begin; c < end; c++) {
            if (r.calls[c].kind != kernel_call::scan)
                writing = true;
            else if (writing)
                std::abort();
        }
        begin = end;
    }
    return r;
}

// A copy or a move of the run, as the piece floor replays it.
struct piece {
    char* destination;
    const char* source;
    size_t n;
    bool move;
};

std::vector<piece> pieces_of(const call_record& r) {
    std::vector<piece> pieces;
    for (const kernel_call& c : r.calls)
        if (c.kind != kernel_call::scan)
            pieces.push_back({at_place(c.destination), at_place(c.source), static_cast<size_t>(c.n),
                              c.kind == kernel_call::move});
    return pieces;
}

// The piece floor: every copy and move of the run, at its offsets and of its
// length, with the kernels given, in order; nothing else.
double time_pieces(const std::vector<piece>& pieces, const kernel_set& kernels) {
    run_clock::time_point start = run_clock::now();
    for (const piece& p : pieces)
        (p.move ? kernels.move : kernels.copy)(p.destination, p.source, p.n);
    return seconds_since(start);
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
                kernels.scan(at_place(r.calls[c].destination), &pos);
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

// Measures one level. Each repetition, in turn: the run; its whole-term floor
// replayed with the kernel set in use and with the portable one (libc's),
// the faster of which is the whole floor; the piece floor, the run's own
// copies and moves with the kernels the run uses; and the scan replay, the
// run's group scans alone. The order is reversed every other repetition, so
// that a drift of the machine's speed falls on all of them alike; then, for
// the first byte_repetitions, the byte loop. Each ratio is the median of the
// repetitions' own ratios, which such a drift does not move, printed with its
// range.
void measure(int n, int repetitions, int byte_repetitions) {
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
    std::printf("  run/floor  %8.3f  (%.3f to %.3f)\n", ratio.median(), ratio.min(), ratio.max());
    if (!byte_loop.seconds.empty()) {
        double b = byte_loop.median();
        std::printf("  byte loop  %8.3f s  byte-loop/run %.2f  (%zu runs)\n", b, b / t,
                    byte_loop.seconds.size());
    }
    std::printf("  piece floor        %8.4f s  (%zu copies and moves, %s kernels)\n",
                piece_floor.median(), pieces.size(), kernel_set_in_use->name);
    std::printf("  run/piece floor    %8.3f  (%.3f to %.3f; goal at most 1.03)\n",
                over_pieces.median(), over_pieces.min(), over_pieces.max());
    std::printf("  piece/whole floor  %8.3f  (%.3f to %.3f; run/whole floor is run/floor)\n",
                pieces_over_whole.median(), pieces_over_whole.min(), pieces_over_whole.max());
    std::printf(
        "  item scans         %8.3f ms  (%zu scans of %.2f MB; less %.3f ms of the clock)\n",
        scans.median() * 1e3, scan_count, scanned / 1e6, scan_clock.median() * 1e3);
    std::printf("  item scans/run     %8.4f  (%.4f to %.4f)\n", scans_over_run.median(),
                scans_over_run.min(), scans_over_run.max());
    std::fflush(stdout);
}

// The resident memory of this process now, in KiB, from /proc/self/status.
long resident_kb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// The peak resident memory that the fast engine's run of T(n) adds, measured
// once, through the plan and the measurer as the command line does, in a
// process of its own: its peak less what it held from this one when it
// started.
long run_peak_resident_kb(int n) {
    int result[2];
    if (pipe(result) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        const long before = resident_kb();
        run_plan plan = bench_plan(n, engine_kind::fast);
        plan.capacity = level_peak_length(n) + 1;
        measurer runs(plan);
        checked_measure(runs, plan);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long added = usage.ru_maxrss - before;
        if (write(result[1], &added, sizeof added) != sizeof added) std::_Exit(1);
        std::_Exit(0);
    }
    long added = 0;
    int status = 0;
    if (child < 0 || read(result[0], &added, sizeof added) != sizeof added ||
        waitpid(child, &status, 0) != child || status != 0)
        std::abort();
    close(result[0]);
    close(result[1]);
    return added;
}

// The fast engine: each repetition runs T(1000) with the copy engine, then
// T(1000), T(20000) and T(200000) with the fast one, whose runs take
// milliseconds and so repeat within the repetition, on one measurer that
// keeps its cells from run to run as the copy engine keeps its buffers. The
// ratios are the medians of the repetitions' own, with their range. Then
// the peak resident memory of T(200000) and T(400000), each in a process of
// its own.
void measure_fast_engine(int repetitions) {
    constexpr int middle_level = 20000, large_level = 200000;
    // A run of T(1000) takes 0.3 to 1 ms here, one of T(20000) 5 to 10 ms,
    // one of T(200000) 60 to 100 ms: 0.1 to 0.6 s of each a repetition, in
    // odd counts for a middle run.
    constexpr int builtin_runs = 201, middle_runs = 31, large_runs = 7;
    const run_plan copy_plan = bench_plan(builtin_level);
    measurer copy_runs(copy_plan);
    // The capacity bounds the terms' length, far past the memory: the
    // engine's texts and cells are as large as the run needs.
    run_plan fast_plan = bench_plan(builtin_level, engine_kind::fast);
    fast_plan.capacity = level_peak_length(large_level) + 1;
    fast_plan.repeat = builtin_runs;
    run_plan middle_plan = plan_of_level(fast_plan, middle_level);
    middle_plan.repeat = middle_runs;
    run_plan large_plan = plan_of_level(fast_plan, large_level);
    large_plan.repeat = large_runs;
    measurer fast_runs(fast_plan);
    run_times copy, fast, fast_middle, fast_large, copy_over_fast, large_over_middle;
    run_record copy_rec, fast_rec, middle_rec, large_rec;
    bool large_huge_pages = false;
    for (int r = 0; r < repetitions; r++) {
        const measurement copy_m = checked_measure(copy_runs, copy_plan);
        copy_rec = copy_m.records[0];
        copy.seconds.push_back(copy_m.times.seconds[0]);
        const measurement fast_m = checked_measure(fast_runs, fast_plan);
        fast_rec = fast_m.records[0];
        fast.seconds.push_back(fast_m.times.median());
        const measurement middle_m = checked_measure(fast_runs, middle_plan);
        middle_rec = middle_m.records[0];
        fast_middle.seconds.push_back(middle_m.times.median());
        const measurement large_m = checked_measure(fast_runs, large_plan);
        large_rec = large_m.records[0];
        large_huge_pages = large_m.huge_pages;
        fast_large.seconds.push_back(large_m.times.median());
        copy_over_fast.seconds.push_back(copy.seconds.back() / fast.seconds.back());
        large_over_middle.seconds.push_back(fast_large.seconds.back() / fast_middle.seconds.back());
    }
    std::printf("fast engine, in turn with the copy engine; medians of %d repetitions\n",
                repetitions);
    std::printf("  T(%d)  copy %9.3f s   moved %9.2f GB\n", builtin_level, copy.median(),
                copy_rec.moved_bytes / 1e9);
    const auto fast_line = [](int n, const run_times& times, const run_record& rec, int runs) {
        std::printf(
            "  T(%d)%*s fast %9.3f ms  %6.1f M steps/s  moved %9.2f MB  (each the median "
            "of %d runs)\n",
            n,
            n < 10000    ? 2
            : n < 100000 ? 1
                         : 0,
            "", times.median() * 1e3, static_cast<double>(rec.steps) / times.median() / 1e6,
            rec.moved_bytes / 1e6, runs);
    };
    fast_line(builtin_level, fast, fast_rec, builtin_runs);
    fast_line(middle_level, fast_middle, middle_rec, middle_runs);
    fast_line(large_level, fast_large, large_rec, large_runs);
    std::printf("  copy/fast for T(%d)    %9.0f  (%.0f to %.0f; goal at least 1000)\n",
                builtin_level, copy_over_fast.median(), copy_over_fast.min(), copy_over_fast.max());
    std::printf("  T(%d)/T(%d), fast %9.1f  (%.1f to %.1f; its steps 10.0; goal at most 15)\n",
                large_level, middle_level, large_over_middle.median(), large_over_middle.min(),
                large_over_middle.max());
    std::printf("  T(%d) fast: %.1f M steps/s (goal at least 40), cells on huge pages: %s\n",
                large_level, static_cast<double>(large_rec.steps) / fast_large.median() / 1e6,
                large_huge_pages ? "yes" : "no");
    for (const int n : {large_level, 2 * large_level})
        std::printf(
            "  T(%d) fast, a process of its own: peak resident memory of the run %.0f MiB%s\n", n,
            run_peak_resident_kb(n) / 1024.0, n == large_level ? " (goal at most 1024)" : "");
    std::fflush(stdout);
}

// Every CPU's two buffers for the floor's replay, mapped for it, each of room
// for T(1000)'s longest term and its NUL.
struct floor_buffers {
    static constexpr int64_t capacity = level_peak_length(builtin_level) + 1;
    mapped_buffer a{capacity};
    mapped_buffer b{capacity};

    // Commits every page on the CPU that will use them.
    void prepare() {
        std::memset(a.data(), 0, capacity);
        std::memset(b.data(), 0, capacity);
    }
};

// GB/s of work of T(1000) on every CPU at once, given the set's seconds.
double all_cores_rate(size_t cpus, double set_seconds) {
    return static_cast<double>(cpus) * level_work_bytes(builtin_level) / set_seconds / 1e9;
}

// The all-core floor: each repetition replays the floor of T(1000) on every
// CPU at once, with the kernel set in use and with libc's (the faster is the
// floor), then measures T(1000) by a replica on every CPU, as --copies all
// does. The ratio is the median of the repetitions' own.
void measure_all_cores(int repetitions) {
    const std::vector<replay_step> steps = record_run(builtin_level);
    const std::vector<int> cpus = this_machine().cpus_available();
    std::vector<std::unique_ptr<floor_buffers>> buffers;
    for (size_t k = 0; k < cpus.size(); k++) buffers.push_back(std::make_unique<floor_buffers>());
    run_plan plan = bench_plan(builtin_level);
    plan.capacity = floor_buffers::capacity;
    plan.replicas = static_cast<int>(cpus.size());
    measurer runs(plan);
    // GB/s here, not seconds, with the statistics of the times.
    run_times floor_set, floor_libc, run, ratio;
    for (int r = 0; r < repetitions; r++) {
        for (auto [kernels, rates] : {std::pair{kernel_set_in_use, &floor_set},
                                      std::pair{&find_kernel_set("portable"), &floor_libc}}) {
            const replica_times times = run_replicas(
                cpus, [&](int k) { buffers[k]->prepare(); },
                [&](int k) {
                    replay_floor(steps, *kernels, buffers[k]->a.data(), buffers[k]->b.data());
                });
            rates->seconds.push_back(all_cores_rate(cpus.size(), times.set_seconds));
        }
        run.seconds.push_back(
            all_cores_rate(cpus.size(), checked_measure(runs, plan).times.seconds[0]));
        ratio.seconds.push_back(run.seconds.back() /
                                std::max(floor_set.seconds.back(), floor_libc.seconds.back()));
    }
    std::printf(
        "all cores: T(%d) on each of %zu CPUs at once, GB/s of work of all of them; "
        "medians of %d repetitions\n",
        builtin_level, cpus.size(), repetitions);
    std::printf("  floor      %8.2f GB/s  (%s kernels %.2f, libc %.2f)\n",
                std::max(floor_set.median(), floor_libc.median()), kernel_set_in_use->name,
                floor_set.median(), floor_libc.median());
    std::printf("  run        %8.2f GB/s\n", run.median());
    std::printf("  run/floor  %8.3f  (%.3f to %.3f; goal at least 0.9)\n", ratio.median(),
                ratio.min(), ratio.max());
    std::fflush(stdout);
}

// The sized set's table against this machine: each size class timed at its
// measured size with every candidate in turn, `rounds` rounds; beside the
// choice of the table's row for this CPU, a candidate that was faster than
// it beyond the noise (in nine rounds of ten at least), by the median of the
// rounds' ratios.
void measure_size_classes([[maybe_unused]] int rounds) {
#if defined(__x86_64__)
    if (!sized_kernel_set.runs_here()) return;
    const cpu_choices& table = choices_for_this_cpu();
    kernel_timer timer(measured_size(size_class_count - 1));
    std::printf("size classes, the table's row %s; GB/s, medians of %d rounds, 5 bytes off\n",
                table.kind, rounds);
    for (size_t c = 0; c < size_class_count; c++) {
        const size_t n = measured_size(c);
        for (const bool is_copy : {true, false}) {
            const candidate* chosen = is_copy ? table.copy[c] : table.move[c];
            const size_t chosen_k = static_cast<size_t>(
                std::find(std::begin(candidates), std::end(candidates), chosen) -
                std::begin(candidates));
            std::vector<run_times> rates(std::size(candidates));
            for (int r = 0; r < rounds; r++)
                for (size_t k = 0; k < std::size(candidates); k++)
                    rates[k].seconds.push_back(is_copy
                                                   ? timer.copy_rate(candidates[k]->set->copy, n)
                                                   : timer.move_rate(candidates[k]->set->move, n));
            std::printf("  %s %8zu bytes:", is_copy ? "copy" : "move", n);
            std::string faster = "none beyond the noise";
            for (size_t k = 0; k < std::size(candidates); k++) {
                std::printf("  %s %6.1f", candidates[k]->name, rates[k].median() / 1e9);
                if (candidates[k] == chosen) continue;
                run_times ratio;
                for (int r = 0; r < rounds; r++)
                    ratio.seconds.push_back(rates[k].seconds[r] / rates[chosen_k].seconds[r]);
                const auto won = std::count_if(ratio.seconds.begin(), ratio.seconds.end(),
                                               [](double x) { return x > 1; });
                if (10 * won >= 9 * rounds)
                    faster = std::string(candidates[k]->name) + ", by " +
                             std::to_string(static_cast<int>(100 * (ratio.median() - 1) + 0.5)) +
                             " % in " + std::to_string(won) + " of the rounds";
            }
            std::printf("  table: %s; faster: %s\n", chosen->name, faster.c_str());
        }
    }
    std::fflush(stdout);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    select_kernel_set_or_exit("reduz_run_bench");
    record_run(builtin_level);
    run_context context = read_run_context(buffers_on_huge_pages(), process_start().date);
    std::printf("cpu %s, kernel set %s, huge pages %s\nkernels: %s\n", context.cpu.c_str(),
                context.kernel_set.c_str(), context.huge_pages ? "yes" : "no",
                context.kernels.c_str());
    if (argc > 1 && std::string_view(argv[1]) == "size-classes") {
        measure_size_classes(argc > 2 ? std::atoi(argv[2]) : 21);
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "fast") {
        measure_fast_engine(argc > 2 ? std::atoi(argv[2]) : 5);
        return 0;
    }
    measure_size_classes(21);
    if (argc > 1 && std::string_view(argv[1]) == "all-cores") {
        measure_all_cores(argc > 2 ? std::atoi(argv[2]) : 1);
        return 0;
    }
    const bool levels_alone = argc > 1 && std::string_view(argv[1]) == "levels";
    if (levels_alone) {
        argc--;
        argv++;
    }
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 5;
    int byte_repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    // A level's work grows as the cube of n and its noise does not shrink
    // with it, so the smaller levels repeat more often.
    for (int n : {builtin_level, 500, 200}) {
        int more = (builtin_level / n) * (builtin_level / n);
        measure(n, repetitions * more, byte_repetitions * more);
    }
    if (levels_alone) return 0;
    measure_fast_engine(repetitions);
    // One repetition: three rounds of 16 copies of T(1000) took 3.4 min here.
    measure_all_cores(1);
    return 0;
}
