// The times of a run's floors, round by round beside its timed runs: what
// its bytes allow with nothing else to do (floors.h).
#pragma once

#include <string>
#include <vector>

#include "run_times.h"

// The floors replayed with one kernel set, a time each round.
struct floor_set_times {
    std::string kernel_set;  // its name
    run_times whole;         // the whole-term floor
    run_times piece;         // the piece floor
};

struct floor_times {
    // The set in use, then the best other set this CPU runs, when it runs
    // another.
    std::vector<floor_set_times> sets;
    // Each round's run over the faster of its whole-term floors, and over
    // the faster of its piece floors.
    run_times run_floor;
    run_times run_piece_floor;
};
