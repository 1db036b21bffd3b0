// The figures of a run's record, one table in the order that the JSON
// report, --stats and the checks give them, so that a new figure is added in
// one place (and its line of --stats beside the writer's). The stop and the
// final term come before them in every report.
#pragma once

#include <cstdint>

#include "builtin_term.h"
#include "engines/loop.h"

struct record_figure {
    int64_t run_record::*value;  // null for the steps per head byte, one figure a byte
    const char* key;             // the JSON key; null where the JSON leaves it out
    const char* check_name;      // as a failed check names it; null where no check compares it
    // What a run of T(n) to its end gives; null where the family's formulas
    // say nothing of it.
    int64_t (*of_level)(int64_t n);
    // Whether two engines' runs of one term give the same; the bytes they
    // move differ by design.
    bool engines_agree;
};

inline constexpr record_figure record_figures[] = {
    {&run_record::steps, "steps", "steps", level_steps, true},
    {&run_record::unwraps, "unwraps", "unwraps", level_unwraps, true},
    {nullptr, "heads", "steps with the head", nullptr, true},
    {&run_record::initial_length, "initial_length", "initial length", level_length, true},
    {&run_record::peak_length, "peak_length", "peak length", level_peak_length, true},
    {&run_record::peak_step, "peak_step", "peak step", level_peak_step, true},
    {&run_record::final_length, "final_length", "final length",
     [](int64_t) -> int64_t { return 1; }, true},
    {&run_record::work_bytes, "work_bytes", "work bytes", level_work_bytes, true},
    {&run_record::moved_bytes, "moved_bytes", nullptr, nullptr, false},
    {&run_record::refused_length, nullptr, "refused length", nullptr, true},
};
