// Both engines on one term, the fast engine's steps checked against the copy
// engine's as they come, so that a long run keeps only one engine's texts.
// The tests of the engines and their fuzz target compare them through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engines/fast_engine.h"
#include "engines/loop.h"

class engine_steps {
  public:
    // Runs both engines on term (balanced, with no NUL) in buffers of
    // capacity bytes under max_steps (a limit or std::nullopt). Returns the
    // first way the fast engine's run differs from the copy engine's: the
    // term after a step, the number of steps, the record, the NUL of its
    // final term, or cells left alive; "" where they ran the same.
    std::string compare(std::string_view term, int32_t capacity, std::optional<int64_t> max_steps);

    // The records of the last comparison; their final terms stay in the
    // object's buffers and engine until the next.
    const run_record& copy_record() const { return copy_; }
    const run_record& fast_record() const { return fast_; }

  private:
    static void keep_step(void* context, int64_t step, char head, const char* term, int64_t length);
    static void check_step(void* context, int64_t step, char head, const char* term,
                           int64_t length);
    // The copy engine's step (from 1) as it was kept: its head, then its term.
    std::string_view kept_step(int64_t step) const;

    std::vector<char> current_, other_;
    fast_engine engine_;
    // After each step of the copy engine, its head and term, one after the
    // other in kept_, each ending at its kept_ends_: one string, not one a
    // step, runs the fuzz target's corpus in half the time.
    std::string kept_;
    std::vector<size_t> kept_ends_;
    std::string difference_;  // the first, found during the runs
    int64_t fast_steps_ = 0;
    run_record copy_, fast_;
};
