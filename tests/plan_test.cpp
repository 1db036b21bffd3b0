// The plan's refusals on machines of the tests' own, given through the one
// interface that the plan asks of the machine: what a run is refused for on
// a small machine, and what the same plan may do on a large one, whatever
// machine runs the tests.
#include "measure/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "measure/builtin_term.h"

namespace {

class test_machine final : public machine {
  public:
    test_machine(int64_t memory, std::vector<int> cpus) : memory_(memory), cpus_(std::move(cpus)) {}
    int64_t physical_memory_bytes() const override { return memory_; }
    int64_t memory_to_be_had(int64_t budget) const override { return std::min(budget, memory_); }
    std::vector<int> cpus_available() const override { return cpus_; }

  private:
    int64_t memory_;
    std::vector<int> cpus_;
};

const test_machine small_machine(int64_t{1} << 30, {0});
const test_machine large_machine(int64_t{1} << 40, {0});

run_plan plan_of(engine_kind engine, int level, std::optional<int> replicas = std::nullopt) {
    run_plan plan;
    plan.engine = engine;
    plan.term = family_level{level};
    plan.replicas = replicas;
    return plan;
}

// The copy engine's two buffers of T(1000), 31,025,026 bytes.
constexpr int64_t copy_need = 2 * (level_peak_length(1000) + 1);

struct refusal_case {
    const char* name;
    std::optional<std::string> (*refusal)(const machine& host);
    std::string on_small;  // the refusal on a machine of 1 GiB
};

const refusal_case refusal_cases[] = {
    {"CopyBuffersPastTheMemory",
     [](const machine& host) { return capacity_refusal(engine_kind::copy, 600000000, host); },
     "the copy engine's two buffers need 1200000000 bytes, and this machine has 1073741824 "
     "bytes of memory"},
    {"CopiesPastTheMemory",
     [](const machine& host) {
         return replicas_refusal(plan_of(engine_kind::copy, 1000, 40), host);
     },
     "40 copies touch " + std::to_string(40 * copy_need + level_length(1000) + 1) + " bytes, " +
         std::to_string(copy_need) +
         " each beside the 31000 bytes of the text they share, and 1073741824 bytes of memory "
         "are available"},
    {"FastRunPastTheMemory",
     [](const machine& host) { return memory_refusal(plan_of(engine_kind::fast, 30000000), host); },
     // 7n + 44 cells at the peak and 128 a step makes, 32 bytes each; 31n
     // bytes of the initial text with its NUL, and the final term, K, with
     // its NUL.
     "the fast engine's run needs 7650005506 bytes (its cells at the peak and its text), and "
     "this machine has 1073741824 bytes of memory"},
};

class PlanOnAMachine : public testing::TestWithParam<refusal_case> {};

TEST_P(PlanOnAMachine, IsRefusedOnASmallOneAndRunsOnALargeOne) {
    const refusal_case& c = GetParam();
    EXPECT_EQ(c.refusal(small_machine), std::optional<std::string>(c.on_small));
    EXPECT_EQ(c.refusal(large_machine), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanOnAMachine, testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
