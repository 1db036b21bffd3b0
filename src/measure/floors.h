// The floors of a run of the copy engine: what its own bytes allow with
// nothing else to do, replayed from the record of its kernel calls
// (kernel_record.h) on the engine's own buffers.
//
// The whole-term floor: each step's new term copied whole, its NUL with it,
// into the other buffer, or for an unwrapping moved two places left in the
// same one. The piece floor: the run's own copies and moves, at their
// offsets and of their lengths, in order, without a scan or a byte of its
// own. Each is replayed with the kernel set in use and with the best other
// set this CPU runs; the faster of the two is the floor.
#pragma once

#include <span>
#include <vector>

#include "engines/engine.h"
#include "floor_times.h"
#include "kernel_record.h"
#include "measurement.h"
#include "plan.h"
#include "rewriting/kernels/kernel_set.h"

// The sets the floors are replayed with: the set in use, then the first
// other set of the table that this CPU runs, if any.
std::vector<const kernel_set*> floor_kernel_sets();

// The whole-term floor of the record's steps on the buffers a and b, the
// term's first in a. No byte is looked at.
void replay_whole_floor(const call_record& record, const kernel_set& kernels, char* a, char* b);

// A copy or a move of the run, as the piece floor replays it.
struct piece {
    char* destination;
    const char* source;
    size_t n;
    bool move;
};

// The copies and moves of the record, in order, on the buffers it was made
// on.
std::vector<piece> pieces_of(const call_record& record, std::span<char* const> buffers);

// Seconds for the whole-term floor on the two buffers, and for the piece
// floor.
double time_whole_floor(const call_record& record, const kernel_set& kernels,
                        std::span<char* const> buffers);
double time_piece_floor(const std::vector<piece>& pieces, const kernel_set& kernels);

// The floors of a plan's runs, a round after each timed run (as
// measurer::measure's between_runs). The plan outlives the meter.
class floor_meter {
  public:
    // Readies the other set (kernel_set::prepare).
    explicit floor_meter(const run_plan& plan);

    // After a timed run: the first time, the record of the plan's run,
    // untimed; then each floor with each set, timed, in the opposite order
    // every other round, so that a drift of the machine's speed falls on
    // them all alike, and the round's ratios. The run's final term is put
    // back where it was. Throws std::logic_error for an engine without two
    // copy buffers, and when the recording run did not take the timed run's
    // steps.
    void round(reducer& engine, const measurement& so_far);

    const floor_times& times() const { return times_; }
    // The record, once the first round has made it.
    const call_record& record() const { return record_; }

  private:
    const run_plan& plan_;
    std::vector<const kernel_set*> sets_;
    call_record record_;
    std::vector<piece> pieces_;
    floor_times times_;
    int rounds_ = 0;
};

// A plan's runs measured by `runs`, with the floors' round after each run.
measurement measure_with_floors(measurer& runs, const run_plan& plan, run_watcher* watcher);
