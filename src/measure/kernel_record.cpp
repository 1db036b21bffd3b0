#include "kernel_record.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "rewriting/kernels/dispatch.h"

namespace {

// The recording set's calls go to the record and the buffers of
// `recording`, then to the set that was in use.
struct recording_state {
    call_record* record;
    std::span<char* const> buffers;
    int64_t capacity;
    const kernel_set* recorded_set;
};

recording_state recording{};

buffer_place place_of(const char* p) {
    for (size_t b = 0; b < recording.buffers.size(); b++) {
        const char* start = recording.buffers[b];
        if (p >= start && p < start + recording.capacity) return {static_cast<int>(b), p - start};
    }
    throw std::logic_error("a kernel call pointed outside the engine's buffers");
}

void recording_copy(char* destination, const char* source, size_t n) {
    recording.record->calls.push_back({kernel_call::copy, place_of(destination), place_of(source),
                                       static_cast<int64_t>(n), 0, 0});
    recording.recorded_set->copy(destination, source, n);
}

void recording_move(char* destination, const char* source, size_t n) {
    recording.record->calls.push_back({kernel_call::move, place_of(destination), place_of(source),
                                       static_cast<int64_t>(n), 0, 0});
    recording.recorded_set->move(destination, source, n);
}

int32_t recording_scan(const char* text, int32_t* pos, int32_t length) {
    const int32_t pos_in = *pos;
    const int32_t matched = recording.recorded_set->scan(text, pos, length);
    recording.record->calls.push_back(
        {kernel_call::scan, place_of(text), {}, length, pos_in, *pos});
    return matched;
}

// A group copy is both a scan and a copy, or a move within the same buffer
// (the unwrapping's), and is recorded as both. The unwrapping's move is
// recorded as its content alone, as the rest's move writes over the ')'
// it brings along. Into the other buffer it
// copies an item whose '(' the rule has just written before it, and the copy
// is recorded from that '(', so that each item is one piece, whole, as the
// rule table's bytes around it expect.
int32_t recording_copy_group(char* destination, const char* text, int32_t* pos, int32_t length) {
    const int32_t pos_in = *pos;
    const int32_t matched = recording.recorded_set->copy_group(destination, text, pos, length);
    const buffer_place to = place_of(destination);
    const buffer_place from = place_of(text + pos_in);
    recording.record->calls.push_back(
        {kernel_call::scan, place_of(text), {}, length, pos_in, *pos});
    if (to.buffer == from.buffer) {
        recording.record->calls.push_back(
            {kernel_call::move, to, from, static_cast<int64_t>(*pos - pos_in - 1), 0, 0});
    } else {
        if (to.offset == 0 || destination[-1] != '(' || text[pos_in - 1] != '(')
            throw std::logic_error("a group copy into the other buffer not after its '('");
        recording.record->calls.push_back({kernel_call::copy,
                                           {to.buffer, to.offset - 1},
                                           {from.buffer, from.offset - 1},
                                           static_cast<int64_t>(*pos - pos_in + 1),
                                           0,
                                           0});
    }
    return matched;
}

// The recording set in use for its life, recording into `record` the calls
// on the engine's buffers, and the set that was in use put back after it,
// also when the run throws.
class recording_in_use {
  public:
    recording_in_use(call_record& record, const reducer& engine) : set_(*kernel_set_in_use) {
        set_.name = "recording";
        set_.copy = recording_copy;
        set_.move = recording_move;
        set_.scan = recording_scan;
        set_.copy_group = recording_copy_group;
        recording = {&record, engine.copy_buffers(), engine.capacity(), kernel_set_in_use};
        kernel_set_in_use = &set_;
    }
    ~recording_in_use() {
        kernel_set_in_use = recording.recorded_set;
        recording = {};
    }
    recording_in_use(const recording_in_use&) = delete;
    recording_in_use& operator=(const recording_in_use&) = delete;

  private:
    kernel_set set_;
};

// Notes where each step's calls end, and stops the run once the record
// passes its limit.
struct step_marks {
    call_record& record;
    int64_t memory_limit;

    void after_step(char head, int64_t length) {
        record.steps.push_back({head, length, record.calls.size()});
        const auto bytes = static_cast<int64_t>(record.calls.capacity() * sizeof(kernel_call) +
                                                record.steps.capacity() * sizeof(recorded_step));
        if (bytes > memory_limit)
            throw std::runtime_error("the record of the run's kernel calls passed " +
                                     std::to_string(memory_limit) + " bytes after step " +
                                     std::to_string(record.steps.size()) +
                                     ", half the memory available");
    }
};

}  // namespace

call_record record_calls(reducer& engine, const run_plan& plan, int64_t memory_available) {
    call_record record;
    step_marks marks{record, memory_available / 2};
    const step_observer observer{
        [](void* context, int64_t, char head, const char*, int64_t length) {
            static_cast<step_marks*>(context)->after_step(head, length);
        },
        &marks, false};
    const initial_text initial(plan);
    engine.take_term(initial.view());
    const recording_in_use set(record, engine);
    engine.run(plan.max_steps, &observer);
    // Each step's scans first, as the scan replay makes them: a rule writes
    // into the other buffer, which its scans do not read, and an unwrapping
    // scans its group before its bytes move.
    size_t begin = 0;
    for (const recorded_step& step : record.steps) {
        std::stable_partition(record.calls.begin() + static_cast<std::ptrdiff_t>(begin),
                              record.calls.begin() + static_cast<std::ptrdiff_t>(step.calls_end),
                              [](const kernel_call& c) { return c.kind == kernel_call::scan; });
        begin = step.calls_end;
    }
    return record;
}
