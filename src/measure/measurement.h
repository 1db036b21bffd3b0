// The measurement of a plan: its runs made and timed, on buffers and engines
// kept from run to run, and from level to level of a sweep.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engines/engine.h"
#include "engines/loop.h"
#include "floor_times.h"
#include "plan.h"
#include "platform/machine.h"
#include "run_times.h"

// What watches the timed runs of a measurement: told of each run's initial
// term before it, of every step (the engine's step_observer calls
// after_step), and of its record after it. Replicas are watched by the set,
// on the measuring thread: before_run without the term, which each replica
// puts in place on its own, no step, and after_run with the first replica's
// record.
struct run_watcher {
    virtual ~run_watcher() = default;
    virtual void before_run(const char* /*term*/, int64_t /*length*/) {}
    // As step_observer::after_step: term is null unless reads_text().
    virtual void after_step(int64_t /*step*/, char /*head*/, const char* /*term*/,
                            int64_t /*length*/) {}
    virtual void after_run(const run_record& /*rec*/) {}
    // Whether after_step reads the term's bytes, not only its length.
    virtual bool reads_text() const { return false; }
    // Before the program ends in the middle of a run, its last step whole:
    // ends what the watcher left open.
    virtual void interrupted() {}
};

struct measurement {
    // Each replica's record of the last set, or of the first set that failed
    // its check (check_set); one record for a single run. The final terms are
    // in the measurer's buffers.
    std::vector<run_record> records;
    run_times times;                      // one a set
    std::vector<double> replica_seconds;  // each replica's in that set; empty for a single run
    std::chrono::system_clock::time_point date;  // when the first timed run or set started
    std::optional<floor_times> floors;  // measured beside the runs (floors.h); none when not

    // The runs at once that each time is of.
    int runs_at_once() const {
        return replica_seconds.empty() ? 1 : static_cast<int>(replica_seconds.size());
    }
};

// Untimed work between the timed runs of a single run's measurement, after
// each run once its time is taken: given the engine, idle, and the
// measurement so far, whose last record and time are the run's. What it
// leaves in the engine's buffers is for it to put back.
using between_runs = std::function<void(reducer& engine, const measurement& so_far)>;

// The buffers and engines of a plan's runs: a single run's on the process's
// own buffers, or each replica's mapped for it, all kept for the
// measurements that follow, which find the pages committed.
class measurer {
  public:
    // Throws std::bad_alloc when a buffer cannot be mapped.
    explicit measurer(const run_plan& plan, const machine& host = this_machine());
    ~measurer();

    // Runs the plan's term plan.repeat times, each time from a fresh copy of
    // it (for replicas, as a set from one common start), and stops after the
    // first set that fails its check. `watcher` may be null, and sees the
    // timed runs only, the replicas' by the set. `after_each`, for a single
    // run only, follows each timed run. Throws std::runtime_error when a run
    // stops for want of room.
    measurement measure(const run_plan& plan, run_watcher* watcher,
                        const between_runs& after_each = {});

    // Whether every buffer, or the fast engine's cells, has huge pages behind
    // it now: one reading of the process's map, made only for a report that
    // gives it.
    bool on_huge_pages() const;

  private:
    std::vector<int> cpus_;                           // the replicas' CPUs; empty for a single run
    int64_t touched_;                                 // the bytes each replica's buffer touches
    std::vector<std::unique_ptr<reducer>> reducers_;  // one a replica, or the single run's
    bool committed_ = false;  // whether the copy engine's pages are committed

    measurement measure_single(const run_plan& plan, run_watcher* watcher,
                               const between_runs& after_each);
    measurement measure_replicas(const run_plan& plan, run_watcher* watcher);

    // Readies an engine for runs timed alike, the first as the others: the
    // copy engine's pages committed as far as the runs reach and its first
    // steps taken untimed, the fast engine's pool of cells as a whole
    // untimed run leaves it; then plan.warmup untimed runs.
    void settle(reducer& engine, const run_plan& plan) const;
    static void run_untimed(reducer& engine, const run_plan& plan,
                            std::optional<int64_t> max_steps);
};
