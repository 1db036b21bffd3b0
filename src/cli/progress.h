// --progress: one line on a terminal, rewritten a few times a second at most,
// with the steps, the current length and the elapsed time; when the run is
// known in advance (a run of T(n)), also the share of its steps taken and an
// estimate of the time left.
#pragma once

#include <cstdio>

#include "platform/clock.h"
#include "watchers.h"

class progress_watcher : public run_watcher {
  public:
    // total_steps and total_work (in bytes, as run_record::work_bytes) are 0
    // when they are not known; with more than one run, the line opens with
    // the run's number.
    progress_watcher(std::FILE* out, int64_t total_steps, int64_t total_work, int runs);
    void before_run(const char* term, int64_t length) override;
    void after_step(int64_t step, char head, const char* term, int64_t length) override;
    // Shows the final figures and ends the line.
    void after_run(const run_record& rec) override;
    // Ends the line as it stands.
    void interrupted() override;

  private:
    void show(int64_t step, int64_t length, double elapsed);
    std::FILE* out_;
    int64_t total_steps_;
    int64_t total_work_;
    int64_t work_ = 0;    // the work of the steps taken
    int64_t length_ = 0;  // the length of the term now
    int runs_;
    int run_ = 0;
    run_clock::time_point started_;
    double last_shown_ = 0;
    size_t last_width_ = 0;
};
