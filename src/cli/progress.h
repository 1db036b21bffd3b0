// --progress: one line on a terminal, rewritten a few times a second at most,
// with the steps, the current length and the elapsed time; when the run is
// known in advance (a run of T(n)), also the share of its steps taken and an
// estimate of the time left.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

// --progress of a sweep or of copies, whose stages (the levels, or the sets
// of copies) are not watched step by step: a whole line as each stage starts,
// with its number, the time so far and, once a stage is done, an estimate of
// the time left; then a line of the time they all took.
class stage_progress {
  public:
    // `noun` names a stage ("level"); stage_work is each stage's work, in
    // any one unit.
    stage_progress(std::FILE* out, const char* noun, std::vector<double> stage_work);
    // The line of the next stage as it starts; `what`, when not empty,
    // follows its number.
    void start(const std::string& what);
    void finish();

  private:
    void write_line(const char* line);
    std::FILE* out_;
    const char* noun_;
    std::vector<double> stage_work_;
    size_t started_stages_ = 0;
    double work_done_ = 0;  // of the stages before the one running
    run_clock::time_point started_ = run_clock::now();
};

// The stages of a sweep: its levels, each with the work of its T(n).
stage_progress sweep_progress(std::FILE* out, const std::vector<int>& levels);

// --progress of copies: a stage_progress of their sets, all alike.
class set_progress : public run_watcher {
  public:
    set_progress(std::FILE* out, int sets);
    void before_run(const char* term, int64_t length) override;
    void after_run(const run_record& rec) override;

  private:
    stage_progress stages_;
    int sets_;
    int sets_done_ = 0;
};
