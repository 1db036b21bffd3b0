// Watchers of a run: what the trace, the profile and the progress display
// have in common, joined into the one run_watch that a measurement takes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engines/loop.h"
#include "measure/measurement.h"

struct run_watcher {
    virtual ~run_watcher() = default;
    // Before the first step, with the initial term.
    virtual void start(const char* /*term*/, int64_t /*length*/) {}
    // After every step, as step_observer::after_step.
    virtual void after_step(int64_t step, char head, const char* term, int64_t length) = 0;
    // After the run, with its record.
    virtual void finish(const run_record& /*rec*/) {}
    // Whether after_step reads the term's bytes, not only its length.
    virtual bool reads_text() const { return false; }
    // Before the program ends by a signal that came during the run, with
    // the last step's line whole: ends what the watcher left open.
    virtual void interrupted() {}
};

// The watchers of a run, called in the order they were added. A signal held
// at steps (interrupts.h) ends the program after the step's watchers.
class watcher_list : public run_watch {
  public:
    void add(std::unique_ptr<run_watcher> watcher) { watchers_.push_back(std::move(watcher)); }
    void before_run(const char* term, int64_t length) override;
    void after_run(const run_record& rec) override;
    const step_observer* observer() override;

  private:
    static void after_each_step(void* context, int64_t step, char head, const char* term,
                                int64_t length);
    std::vector<std::unique_ptr<run_watcher>> watchers_;
    step_observer observer_{after_each_step, this};
};
