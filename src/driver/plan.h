// A plan of runs, as the command line, the benchmarks and the tests give it:
// what to reduce, with which engine and limits, how often and by how many
// replicas at once, and whether the other engine checks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "buffers.h"
#include "builtin_term.h"
#include "engine.h"
#include "loop.h"

struct run_plan {
    int level = builtin_level;  // the run of T(level); 0: the term is given as bytes
    std::string term;  // for level 0: the term, balanced, that fits the capacity with its NUL
    engine_kind engine = engine_kind::copy;
    int64_t capacity = buffer_capacity;  // bytes of the largest term with its NUL
    int64_t max_steps = no_step_limit;
    int repeat = 1;
    int warmup = 0;                 // untimed runs (sets, for replicas) before the timed ones
    int replicas = 0;               // runs at once, each on a CPU of its own (--copies); 0: one run
    bool verify = false;            // the other engine reduces the term too
    std::vector<int> sweep_levels;  // a sweep: the levels of T(n) run in turn; empty: no sweep
    // A run of the process's own, whose one run (no repeat, replicas or
    // sweep) is timed from the process's start; false for the runs that a
    // benchmark makes in turn, each timed from its own start.
    bool of_the_process = true;
};

// The plan of one level of its sweep: the run of T(level).
run_plan plan_of_level(const run_plan& plan, int level);

// The length of the plan's initial term.
int64_t initial_length(const run_plan& plan);

// Writes the plan's initial term and its NUL at the start of buffer, which
// holds the plan's capacity; returns its length.
int64_t put_initial_term(const run_plan& plan, char* buffer);

// The bytes that each buffer of a run of the plan touches: the longest term
// and its NUL of the run of T(n), whatever its step limit, for its level or
// its sweep's largest; the whole capacity for a term given as bytes.
int64_t touched_bytes(const run_plan& plan);

// Why the engine cannot take the capacity: above what its positions reach,
// or buffers beyond the machine's memory.
std::optional<std::string> capacity_refusal(engine_kind engine, int64_t capacity);

// Why the plan's replicas cannot run: their buffers would touch more memory
// than is available.
std::optional<std::string> replicas_refusal(const run_plan& plan);
