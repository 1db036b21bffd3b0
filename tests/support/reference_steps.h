// One engine's run checked against the reference reducer as it goes: the
// head and the text after every step, then the record (steps, heads,
// lengths, peak, work, final term) and the stop, each worked out from the
// reference's texts. The tests of the engines use it as the third witness,
// beside the comparison of the two engines (engine_steps.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine.h"
#include "engines/fast_engine.h"
#include "engines/loop.h"

class reference_steps {
  public:
    // Runs `engine` on term (balanced, with no NUL) in buffers of capacity
    // bytes under max_steps (a limit or std::nullopt). Returns the first
    // way its run differs from the reference's, or "" where it does not. A
    // capacity stop must come where the reference's next term, with its
    // NUL, would not fit, and give that term's length as refused.
    std::string compare(engine_kind engine, std::string_view term, int32_t capacity,
                        std::optional<int64_t> max_steps);

  private:
    static void check_step(void* context, int64_t step, char head, const char* term,
                           int64_t length);
    std::string check_record(const run_record& rec, int32_t capacity,
                             std::optional<int64_t> max_steps);

    std::vector<char> current_, other_;
    fast_engine fast_;
    // The reference's run so far, and the figures of its record.
    std::string term_;
    int64_t steps_ = 0, peak_length_ = 0, peak_step_ = 0, work_bytes_ = 0;
    int64_t heads_[256] = {};
    std::string difference_;  // the first, found during the run
};
