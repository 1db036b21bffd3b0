#include "measure/replicas.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/loop.h"
#include "measure/builtin_term.h"
#include "platform/machine.h"

namespace {

// Up to `most` of the CPUs this process may use.
std::vector<int> some_cpus(size_t most) {
    std::vector<int> cpus = this_machine().cpus_available();
    cpus.resize(std::min(cpus.size(), most));
    return cpus;
}

TEST(Replicas, TheCpusAvailableAreDistinctAndAscending) {
    const std::vector<int> cpus = this_machine().cpus_available();
    ASSERT_FALSE(cpus.empty());
    EXPECT_TRUE(std::is_sorted(cpus.begin(), cpus.end()));
    EXPECT_EQ(std::adjacent_find(cpus.begin(), cpus.end()), cpus.end());
}

// Each replica reduces T(4) on buffers of its own, pinned to its CPU, and no
// copy starts before all are prepared.
TEST(Replicas, EachRunsOnItsOwnCpuOnceAllArePrepared) {
    const std::vector<int> cpus = some_cpus(4);
    const int replicas = static_cast<int>(cpus.size());
    std::vector<std::vector<char>> a(replicas), b(replicas);
    std::vector<run_record> records(replicas);
    std::vector<int> ran_on(replicas, -1);
    std::atomic<int> prepared{0};
    std::atomic<bool> started_early{false};
    const replica_times times = run_replicas(
        cpus,
        [&](int k) {
            a[k].assign(4096, '\0');
            b[k].assign(4096, '\0');
            write_level(a[k].data(), 4);
            prepared++;
        },
        [&](int k) {
            if (prepared != replicas) started_early = true;
            ran_on[k] = sched_getcpu();
            records[k] = reduce_term(a[k].data(), b[k].data(), 4096,
                                     static_cast<int32_t>(level_length(4)), std::nullopt, nullptr);
        });
    EXPECT_FALSE(started_early);
    EXPECT_EQ(ran_on, cpus);
    for (const run_record& rec : records) {
        EXPECT_EQ(rec.steps, level_steps(4));
        EXPECT_EQ(std::string(rec.final_term, rec.final_length), "K");
    }
    ASSERT_EQ(times.replica_seconds.size(), cpus.size());
    EXPECT_EQ(times.set_seconds,
              *std::max_element(times.replica_seconds.begin(), times.replica_seconds.end()));
}

// A replica that cannot prepare does not run, the others are not held at the
// start for ever, and its exception reaches the caller.
TEST(Replicas, AFailureToPrepareIsThrownOnceAllHaveEnded) {
    const std::vector<int> cpus = some_cpus(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(run_replicas(
                     cpus,
                     [](int k) {
                         if (k == 0) throw std::runtime_error("no room");
                     },
                     [&](int) { ran++; }),
                 std::runtime_error);
    EXPECT_EQ(ran, static_cast<int>(cpus.size()) - 1);
}

}  // namespace
