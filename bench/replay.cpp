#include "replay.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "engines/buffers.h"
#include "measure/result_check.h"
#include "platform/clock.h"
#include "rewriting/kernels/dispatch.h"

namespace {

// Watches a run for the sequence of its steps.
struct step_recorder : run_watcher {
    std::vector<replay_step> steps;

    void before_run(const char*, int64_t) override { steps.clear(); }
    void after_step(int64_t, char head, const char*, int64_t length) override {
        steps.push_back({head == '(', length});
    }
};

// Turns an address into buffer 0 or 1 and an offset, and aborts for an address in neither.
buffer_place place_of(const char* p) {
    if (p >= entrada && p < entrada + buffer_capacity) return {0, p - entrada};
    if (p >= saida && p < saida + buffer_capacity) return {1, p - saida};
    std::abort();
}

// The recording kernel set: each call is appended to recording_into, then
// forwarded to recorded_set, the set the run would have used.
call_record* recording_into = nullptr;
// Kernels are plain function pointers without state, so the recording ones find the record and the
// real set through these two globals; record_calls sets both before the run.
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

int32_t recording_scan(const char* text, int32_t* pos, int32_t length) {
    const int32_t pos_in = *pos;
    const int32_t matched = recorded_set->scan(text, pos, length);
    recording_into->calls.push_back({kernel_call::scan, place_of(text), {}, length, pos_in, *pos});
    return matched;
}

// A group copy is both a scan and a copy, or a move within the same buffer
// (the unwrapping's), and is recorded as both. Into the other buffer it
// copies an item whose '(' the rule has just written before it, and the copy
// is recorded from that '(', so that each item is one piece, whole, as the
// rule table's bytes around it expect.
int32_t recording_copy_group(char* destination, const char* text, int32_t* pos, int32_t length) {
    const int32_t pos_in = *pos;
    const int32_t matched = recorded_set->copy_group(destination, text, pos, length);
    const buffer_place to = place_of(destination);
    const buffer_place from = place_of(text + pos_in);
    recording_into->calls.push_back({kernel_call::scan, place_of(text), {}, length, pos_in, *pos});
    if (to.buffer == from.buffer) {
        recording_into->calls.push_back(
            {kernel_call::move, to, from, static_cast<int64_t>(*pos - pos_in), 0, 0});
    } else {
        if (to.offset == 0 || destination[-1] != '(' || text[pos_in - 1] != '(') std::abort();
        recording_into->calls.push_back({kernel_call::copy,
                                         {to.buffer, to.offset - 1},
                                         {from.buffer, from.offset - 1},
                                         static_cast<int64_t>(*pos - pos_in + 1),
                                         0,
                                         0});
    }
    return matched;
}

// Watches a run for where each step's calls end.
struct call_recorder : run_watcher {
    call_record record;

    void before_run(const char*, int64_t) override { record = {}; }
    void after_step(int64_t, char head, const char*, int64_t) override {
        record.heads.push_back(head);
        // An end is one past the step's last call: steps of 3 and 2 calls give 3 and 5, and the
        // second step's calls are 3 and 4.
        record.step_ends.push_back(record.calls.size());
    }
};

}  // namespace

run_plan bench_plan(int n, engine_kind engine) {
    run_plan plan;
    plan.term = family_level{n};
    plan.engine = engine;
    plan.of_the_process = false;
    return plan;
}

measurement checked_measure(measurer& runs, const run_plan& plan, run_watcher* watcher) {
    measurement m = runs.measure(plan, watcher);
    // Stops the program when the check reports a failure, so no time of a wrong result is
    // reported.
    if (!check_set(plan, m.records).failure.empty()) std::abort();
    return m;
}

std::vector<replay_step> record_run(int n) {
    const run_plan plan = bench_plan(n);
    measurer runs(plan);
    step_recorder recorder;
    checked_measure(runs, plan, &recorder);
    return recorder.steps;
}

void replay_floor(const std::vector<replay_step>& steps, const kernel_set& kernels, char* a,
                  char* b) {
    char* current = a;
    char* other = b;
    for (const replay_step& s : steps) {
        // The length is the one after the step, plus the NUL: unwrapping (KI)S leaves KIS, so 4
        // bytes move from offset 2.
        size_t n = static_cast<size_t>(s.length) + 1;
        if (s.unwrap) {
            kernels.move(current, current + 2, n);
        } else {
            kernels.copy(other, current, n);
            std::swap(current, other);
        }
    }
}

double time_floor(const std::vector<replay_step>& steps, const kernel_set& kernels) {
    run_clock::time_point start = run_clock::now();
    replay_floor(steps, kernels, entrada, saida);
    return seconds_since(start);
}

call_record record_calls(int n) {
    const run_plan plan = bench_plan(n);
    measurer runs(plan);
    call_recorder recorder;
    kernel_set recording = *kernel_set_in_use;
    recording.name = "recording";
    recording.copy = recording_copy;
    recording.move = recording_move;
    recording.scan = recording_scan;
    recording.copy_group = recording_copy_group;
    recorded_set = kernel_set_in_use;
    recording_into = &recorder.record;
    kernel_set_in_use = &recording;
    checked_measure(runs, plan, &recorder);
    kernel_set_in_use = recorded_set;
    recording_into = nullptr;
    call_record& r = recorder.record;
    if (r.step_ends.empty() || r.step_ends.back() != r.calls.size()) std::abort();
    // Each step's scans first, as the scan replay makes them: a rule writes
    // into the other buffer, which its scans do not read, and an unwrapping
    // scans its group before its bytes move.
    size_t begin = 0;
    for (size_t end : r.step_ends) {
        std::stable_partition(r.calls.begin() + static_cast<std::ptrdiff_t>(begin),
                              r.calls.begin() + static_cast<std::ptrdiff_t>(end),
                              [](const kernel_call& c) { return c.kind == kernel_call::scan; });
        begin = end;
    }
    return r;
}

std::vector<piece> pieces_of(const call_record& r) {
    std::vector<piece> pieces;
    // Places become addresses here, ahead of the timing, so time_pieces has no lookups to do.
    for (const kernel_call& c : r.calls)
        if (c.kind != kernel_call::scan)
            pieces.push_back({at_place(c.destination), at_place(c.source), static_cast<size_t>(c.n),
                              c.kind == kernel_call::move});
    return pieces;
}

double time_pieces(const std::vector<piece>& pieces, const kernel_set& kernels) {
    run_clock::time_point start = run_clock::now();
    for (const piece& p : pieces)
        (p.move ? kernels.move : kernels.copy)(p.destination, p.source, p.n);
    return seconds_since(start);
}
