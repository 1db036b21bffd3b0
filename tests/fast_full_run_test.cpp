#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/builtin_term.h"
#include "driver/fast_engine.h"

namespace {

// T(10000) peaks at 1.55 GB of text, far past the copy engine's buffers.
TEST(FastFullRun, TenThousandLevels) {
    constexpr int64_t capacity = 2000000000;
    const auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    const int32_t length = write_level(buffer.get(), 10000);
    const run_record rec = reduce_term_fast(buffer.get(), capacity, length, no_step_limit, nullptr);
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(rec.steps, 109999);
    EXPECT_EQ(rec.peak_length, 1550125012);
    EXPECT_EQ(rec.peak_step, 99981);
    EXPECT_EQ(rec.work_bytes, 113694466119999);
    EXPECT_EQ(std::string(rec.final_term, static_cast<size_t>(rec.final_length)), "K");
    // Each step writes about its head and items, not the term.
    EXPECT_LT(rec.moved_bytes, rec.peak_length / 100);
}

}  // namespace
