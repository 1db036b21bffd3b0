// The recordings of a run of T(n) that the benchmarks replay, and their
// replays: the sequence of its steps, replayed as bulk moves alone (the
// whole-term floor), and every call it made to the kernel set, whose copies
// and moves replayed alone are the piece floor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engines/buffers.h"
#include "measure/measurement.h"
#include "measure/plan.h"
#include "rewriting/kernels/kernel_set.h"

// The plan of a run of T(n) that the benchmark times from its own start.
run_plan bench_plan(int n, engine_kind engine = engine_kind::copy);

// The measurement of plan by runs, which must pass the family's formulas.
measurement checked_measure(measurer& runs, const run_plan& plan, run_watcher* watcher = nullptr);

// One step as the floor replays it: whether it was an unwrapping, and the
// length of the term it left.
struct replay_step {
    bool unwrap;
    int64_t length;
};

// Runs T(n) once with an observer, for the sequence of steps to replay.
std::vector<replay_step> record_run(int n);

// The same steps as bulk moves alone, on the buffers a and b, the term's
// first in a: each rule step copies the new term and its NUL into the other
// buffer, each unwrapping moves it two places left in the same one. No byte
// is looked at.
void replay_floor(const std::vector<replay_step>& steps, const kernel_set& kernels, char* a,
                  char* b);

// Seconds for the floor replay on the two buffers.
double time_floor(const std::vector<replay_step>& steps, const kernel_set& kernels);

// Where a kernel call pointed: which of the two buffers (0 entrada, 1 saida)
// and how far into it.
struct buffer_place {
    int buffer;
    int64_t offset;
};

// Where a place is in its buffer.
inline char* at_place(buffer_place place) {
    return (place.buffer == 0 ? entrada : saida) + place.offset;
}

// One call a step made to the kernel set: a copy or a move of n bytes from
// source to destination, or a scan of the text of n bytes at destination
// from pos_in, which returned pos_out.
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

// Runs T(n) once with the recording set in place of the set in use, which is
// put back after it. A group copy, which scans as it copies, is recorded as
// a scan and a copy, or a move for the unwrapping's in place. Each step's
// calls are kept with its scans first, as the scan replay needs.
call_record record_calls(int n);

// A copy or a move of the run, as the piece floor replays it.
struct piece {
    char* destination;
    const char* source;
    size_t n;
    bool move;
};

// The copies and moves of the calls, in order.
std::vector<piece> pieces_of(const call_record& r);

// The piece floor: every copy and move of the run, at its offsets and of its
// length, with the kernels given, in order; nothing else.
double time_pieces(const std::vector<piece>& pieces, const kernel_set& kernels);
