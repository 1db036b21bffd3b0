#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "driver/builtin_term.h"
#include "driver/fast_engine.h"
#include "reduz_process.h"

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

TEST(FastFullRun, TenThousandLevelsThroughTheExecutable) {
    const process_result r =
        run_reduz({"--engine", "fast", "--level", "10000", "--capacity", "2000000000", "--json"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["workload"],
              nlohmann::json({{"engine", "fast"}, {"capacity", 2000000000}, {"level", 10000}}));
    EXPECT_EQ(report["term"], "K");
    EXPECT_EQ(report["stop"], "done");
    EXPECT_EQ(report["steps"], 109999);
    EXPECT_EQ(report["peak_length"], 1550125012);
    EXPECT_EQ(report["peak_step"], 99981);
    EXPECT_EQ(report["work_bytes"], 113694466119999);
    EXPECT_LT(report["moved_bytes"], 1550125012 / 100);
}

}  // namespace
