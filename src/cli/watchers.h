// The watchers of a run (the trace, the profile and the progress display)
// joined into the one run_watcher that a measurement takes.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engines/loop.h"
#include "measure/measurement.h"

// The watchers of a run, called in the order they were added. A signal held
// at steps (interrupts.h) ends the program after the step's watchers.
class run_watchers : public run_watcher {
  public:
    void add(std::unique_ptr<run_watcher> watcher) { watchers_.push_back(std::move(watcher)); }
    bool empty() const { return watchers_.empty(); }
    void before_run(const char* term, int64_t length) override;
    void after_step(int64_t step, char head, const char* term, int64_t length) override;
    void after_run(const run_record& rec) override;
    bool reads_text() const override;

  private:
    std::vector<std::unique_ptr<run_watcher>> watchers_;
};
