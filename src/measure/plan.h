// A plan of runs, as the command line, the benchmarks and the tests give it:
// what to reduce, with which engine and limits, how often and by how many
// replicas at once, and whether the other engine checks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "builtin_term.h"
#include "engines/buffers.h"
#include "engines/engine.h"
#include "engines/loop.h"
#include "platform/machine.h"
#include "term_text.h"

// The run of T(level) of the built-in family.
struct family_level {
    int level;
};

// What a plan reduces: T(level), or a term given as its bytes, balanced, that
// fits the capacity with its NUL.
using plan_term = std::variant<family_level, term_text>;

struct run_plan {
    plan_term term = family_level{builtin_level};
    engine_kind engine = default_engine;
    int64_t capacity = buffer_capacity;  // bytes of the largest term with its NUL
    std::optional<int64_t> max_steps;    // none: no limit
    int repeat = 1;
    int warmup = 0;  // untimed runs (sets, for replicas) before the timed ones
    std::optional<int>
        replicas;         // runs at once, each on a CPU of its own (--copies); none: one run
    bool verify = false;  // the other engine reduces the term too
    std::vector<int> sweep_levels;  // a sweep: the levels of T(n) run in turn; empty: no sweep
    // A run of the process's own, whose one run (no repeat, replicas or
    // sweep) is timed from the process's start; false for the runs that a
    // benchmark makes in turn, each timed from its own start.
    bool of_the_process = true;
};

// The plan's level of T(n); none for a term given as bytes.
std::optional<int> level_of(const run_plan& plan);

// The plan's level when its run goes to its end under its step limit; none
// when it stops short, or for a term given as bytes.
std::optional<int> whole_level_of(const run_plan& plan);

// The plan of one level of its sweep: the run of T(level).
run_plan plan_of_level(const run_plan& plan, int level);

// The length of the plan's initial term.
int64_t initial_length(const run_plan& plan);

// The plan's initial term as the text its runs take: a term given as bytes
// where the plan holds it, T(n) written once.
class initial_text {
  public:
    explicit initial_text(const run_plan& plan);
    initial_text(const initial_text&) = delete;
    initial_text& operator=(const initial_text&) = delete;

    std::string_view view() const { return view_; }

  private:
    std::string written_;
    std::string_view view_;
};

// The bytes that each buffer of a run of the plan touches: the longest term
// and its NUL of the run of T(n), whatever its step limit, for its level or
// its sweep's largest; the whole capacity for a term given as bytes.
int64_t touched_bytes(const run_plan& plan);

// The bytes of the initial term's text, which all the plan's runs and their
// copies share: T(n)'s, its level or its sweep's largest, with its NUL; for
// a term given as bytes, its bound, the capacity.
int64_t shared_text_bytes(const run_plan& plan);

// The memory that one run of the plan with `engine` touches beside the
// shared text, or a bound on it: its buffers (touched_bytes each) and what
// it holds beside them (held_memory). For T(n), its level or its sweep's
// largest, the cells at the peak are known (level_peak_cells); for a term
// given as bytes, only the capacity bounds them. INT64_MAX when it passes
// 2^63 - 1.
int64_t memory_need(const run_plan& plan, engine_kind engine);

// The engine among the plan's runs (its own, and --verify's) that holds
// memory beyond its buffers, growing with the term; null when none does.
const engine_traits* engine_holding_memory(const run_plan& plan);

// The refusal of a term given as bytes whose bytes so far, with more to
// follow, and what `holder` holds beside them before the first step, `need`
// bytes in all, pass the `memory` the run can have.
std::string initial_need_refusal(const engine_traits& holder, int64_t need, int64_t memory);

// Why the engine cannot take the capacity: above what its positions and its
// record reach, or, for the copy engine, buffers beyond the machine's memory.
std::optional<std::string> capacity_refusal(engine_kind engine, int64_t capacity,
                                            const machine& host = this_machine());

// Why the plan's single run of T(n) cannot start: the fast engine's run,
// with --verify the other engine's too, would need more than the machine's
// memory: its cells at the peak and the texts (memory_need and the shared
// text). A term given as bytes was weighed as it was read.
std::optional<std::string> memory_refusal(const run_plan& plan,
                                          const machine& host = this_machine());

// Why the plan's replicas cannot run: they would touch more memory than can
// be had (memory_need each and the shared text once, against
// memory_to_be_had).
std::optional<std::string> replicas_refusal(const run_plan& plan,
                                            const machine& host = this_machine());
