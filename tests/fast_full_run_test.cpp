#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "engines/fast_engine.h"
#include "level_runs.h"
#include "measure/builtin_term.h"
#include "platform/machine.h"
#include "reduz_process.h"

namespace {

// T(10000) peaks at 1.55 GB of text, far past the copy engine's buffers.
TEST(FastFullRun, TenThousandLevels) {
    constexpr int64_t capacity = 2000000000;
    fast_engine engine;
    const run_record rec = engine.reduce(capacity, level_text(10000), std::nullopt, nullptr);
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

// The largest level whose figures the record counts, run to its end and
// checked against the formulas: its work is 9,223,348,571,764,714,359 bytes,
// 2^63 less 23,465,090,061,449.
TEST(FastFullRun, TheLargestCountedLevel) {
    const process_result r = run_reduz(
        {"--engine", "fast", "--level", "432930", "--capacity", "1000000000000000", "--json"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["check"], "formulas");
    EXPECT_EQ(report["steps"], 4762229);
    EXPECT_EQ(report["peak_length"], 2905145377587);
    EXPECT_EQ(report["work_bytes"], 9223348571764714359);
    EXPECT_NE(r.out.find("\"work_bytes\":9223348571764714359,"), std::string::npos);
}

// A term of 2^30 - 1 bytes, once refused for its cells (32 bytes for each
// byte but the ')'), is held as its text and one cell, and runs where the
// machine has its bytes to spare and a MiB: the engine reads the reader's
// text in place.
TEST(FastFullRun, ATermOfAGigabyteIsHeldAsItsText) {
    const int64_t length = (int64_t{1} << 30) - 1;
    if (length + (int64_t{1} << 20) > this_machine().memory_to_be_had())
        GTEST_SKIP() << "this machine has not the memory";
    const std::string term = "Ka(" + std::string(static_cast<size_t>(length - 4), 'b') + ")";
    const process_result r =
        run_reduz({"--engine", "fast", "--capacity", "1073741824", "--json", "--file", "-"}, term);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["initial_length"], length);
    EXPECT_EQ(report["steps"], 1);
    EXPECT_EQ(report["term"], "a");
}

}  // namespace
