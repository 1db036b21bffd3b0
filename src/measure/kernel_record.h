// The record of every call a run of the copy engine makes to the kernel set,
// made by an untimed run through a recording set that notes each call and
// forwards it to the set in use: the floors' replays (floors.h) and the
// benchmarks' scan replay are made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engines/engine.h"
#include "plan.h"

// Where a kernel call pointed: which of the engine's copy buffers, and how
// far into it.
struct buffer_place {
    int buffer;
    int64_t offset;
};

// Where a place is among the buffers.
inline char* at_place(std::span<char* const> buffers, buffer_place place) {
    return buffers[static_cast<size_t>(place.buffer)] + place.offset;
}

// One call a step made to the kernel set: a copy or a move of n bytes from
// source to destination, or a scan of the text of n bytes at destination
// from pos_in, which returned pos_out. A group copy, which scans as it
// copies, is recorded as a scan and a copy, or a move of the content for
// the unwrapping's in place; each step's calls are kept with its scans first.
struct kernel_call {
    enum kind_t { copy, move, scan } kind;
    buffer_place destination;
    buffer_place source;
    int64_t n;
    int32_t pos_in, pos_out;
};

// One step of the run: its head ('(' for an unwrapping), the length of the
// term it left, and where its calls end.
struct recorded_step {
    char head;
    int64_t length;
    size_t calls_end;  // the step's calls are [the step before's calls_end, calls_end)
};

struct call_record {
    std::vector<kernel_call> calls;
    std::vector<recorded_step> steps;
};

// Runs the plan's term once, untimed, on `engine`, a copy engine, with the
// recording set in place of the set in use, which is put back after it.
// Throws std::runtime_error when the record would take more than half of
// `memory_available`, the bytes of memory that can be had.
call_record record_calls(reducer& engine, const run_plan& plan, int64_t memory_available);
