// --copies: copies of the run at once, each on buffers of its own and on a
// thread pinned to a CPU of its own, and their report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "copies_check.h"
#include "driver/run_times.h"
#include "options.h"

// The runs of a term by copies at once.
struct measured_copies {
    copies_outcome outcome;  // the last set's, or the first set's that failed its check
    run_times times;         // the sets' seconds, one a set
    std::string initial;     // the initial term
};

// options.copies copies with buffers of their own at the options' capacity,
// mapped once and kept from run to run, as a single run keeps its buffers:
// the sets of --repeat and the levels of a sweep find the pages committed.
class copies_runner {
  public:
    explicit copies_runner(const cli_options& options);
    ~copies_runner();

    // Where the term is put before a run: the first copy's first buffer.
    char* term_buffer() const;

    // Runs the term of `length` bytes at term_buffer() options.repeat times,
    // each time as a set of copies from one common start and each copy from
    // a fresh copy of the term, and stops after the first set that fails its
    // check (check_copies). Throws cli_error with exit_failed when a run
    // stops for want of room.
    measured_copies run(const cli_options& options, int64_t length);

    // Whether every copy's buffers have huge pages behind the bytes they touch.
    bool on_huge_pages() const;

  private:
    struct copy_state;
    std::vector<int> cpus_;
    int64_t touched_;  // the bytes each buffer touches, committed before the first run
    std::vector<copy_state> states_;
    bool committed_ = false;
};

// Runs options.copies copies of the term the options name, as often as
// they say, and reports the set; returns the exit status.
int reduce_copies(const cli_options& options);
