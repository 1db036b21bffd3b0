// The measurement of a plan through the library: which span each run is
// timed over, which runs a watch sees, and the untimed runs before them.
#include "measure/measurement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "measure/result_check.h"
#include "platform/clock.h"

namespace {

// Counts the runs it is told of.
struct run_counter : run_watcher {
    int runs = 0;
    void before_run(const char*, int64_t) override { runs++; }
    void after_step(int64_t, char, const char*, int64_t) override {}
};

run_plan level_plan(int n, int64_t capacity = 1 << 16) {
    run_plan plan;
    plan.term = family_level{n};
    plan.capacity = capacity;
    return plan;
}

// The process's one run is timed from the process's start, so it covers
// whatever came before it in the process; any other run only itself.
TEST(Measurement, TheProcesssOneRunIsTimedFromItsStart) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double before = seconds_since(process_start().moment);
    run_plan plan = level_plan(3);
    measurer runs(plan);
    EXPECT_GE(runs.measure(plan, nullptr).times.seconds[0], before);
    for (auto alter :
         {+[](run_plan& p) { p.of_the_process = false; }, +[](run_plan& p) { p.warmup = 1; },
          +[](run_plan& p) { p.repeat = 2; }, +[](run_plan& p) { p.sweep_levels = {3}; }}) {
        run_plan other = level_plan(3);
        alter(other);
        measurer other_runs(other);
        const measurement m = other_runs.measure(other, nullptr);
        EXPECT_LT(m.times.seconds[0], before);
        EXPECT_EQ(check_set(other, m.records).failure, "");
    }
}

// The date is the first timed run's start, or set's: the process's for the
// process's one run, read before any other run's time and not after it.
TEST(Measurement, TheDateIsWhenTheFirstTimedRunStarted) {
    using std::chrono::system_clock;
    run_plan plan = level_plan(3);
    measurer runs(plan);
    EXPECT_EQ(runs.measure(plan, nullptr).date, process_start().date);
    // T(100)'s untimed and timed runs take milliseconds each.
    for (auto alter : {+[](run_plan& p) { p.warmup = 1; }, +[](run_plan& p) { p.repeat = 2; },
                       +[](run_plan& p) { p.replicas = 2; }}) {
        run_plan other = level_plan(100, 1 << 20);
        alter(other);
        measurer other_runs(other);
        const system_clock::time_point measured = system_clock::now();
        const measurement m = other_runs.measure(other, nullptr);
        const system_clock::time_point after = system_clock::now();
        EXPECT_GE(m.date, measured);
        const auto timed = std::chrono::duration_cast<system_clock::duration>(
            std::chrono::duration<double>(m.times.seconds[0]));
        EXPECT_LE(m.date + timed, after);
    }
}

// The untimed runs, of --warmup and of the fast engine's settling, are not
// watched: the watch sees the timed ones alone.
TEST(Measurement, TheWatchSeesTheTimedRunsAlone) {
    for (const engine_kind engine : {engine_kind::copy, engine_kind::fast}) {
        run_plan plan = level_plan(4);
        plan.engine = engine;
        plan.repeat = 3;
        plan.warmup = 2;
        measurer runs(plan);
        run_counter counter;
        const measurement m = runs.measure(plan, &counter);
        EXPECT_EQ(counter.runs, 3) << engine_name(engine);
        EXPECT_EQ(m.times.seconds.size(), 3u);
        EXPECT_EQ(check_set(plan, m.records).failure, "") << engine_name(engine);
    }
}

// Replicas after untimed sets: one time a timed set, each replica's record
// checked.
TEST(Measurement, ReplicasWarmUpAndAreTimedBySet) {
    run_plan plan = level_plan(5);
    plan.replicas = 2;
    plan.repeat = 2;
    plan.warmup = 1;
    measurer runs(plan);
    const measurement m = runs.measure(plan, nullptr);
    EXPECT_EQ(m.times.seconds.size(), 2u);
    EXPECT_EQ(m.replica_seconds.size(), 2u);
    EXPECT_EQ(check_set(plan, m.records).failure, "");
}

// A machine of this one's memory and CPUs that counts how often the memory
// to be had is read: a reading of /proc/meminfo on this machine.
class counting_machine final : public machine {
  public:
    int64_t physical_memory_bytes() const override {
        return this_machine().physical_memory_bytes();
    }
    int64_t memory_to_be_had(int64_t budget) const override {
        readings++;
        return this_machine().memory_to_be_had(budget);
    }
    std::vector<int> cpus_available() const override { return this_machine().cpus_available(); }

    mutable int readings = 0;
};

// The memory that can be had is read for the engine whose cells take it, once
// for all its replicas, and never for the copy engine, whose buffers are
// reserved whole: a run that needs nothing of it does not wait for it.
TEST(Measurement, ReadsTheMemoryOnlyForTheEngineThatHoldsIt) {
    for (const engine_kind engine : {engine_kind::copy, engine_kind::fast}) {
        for (const std::optional<int> replicas : {std::optional<int>{}, std::optional<int>{1}}) {
            run_plan plan = level_plan(4);
            plan.engine = engine;
            plan.replicas = replicas;
            const counting_machine host;
            measurer runs(plan, host);
            const measurement m = runs.measure(plan, nullptr);
            EXPECT_EQ(check_set(plan, m.records).failure, "") << engine_name(engine);
            EXPECT_EQ(host.readings, engine == engine_kind::fast ? 1 : 0)
                << engine_name(engine) << (replicas ? ", replicas" : "");
        }
    }
}

}  // namespace
