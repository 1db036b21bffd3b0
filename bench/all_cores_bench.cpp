#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "measure/builtin_term.h"
#include "measure/measurement.h"
#include "measure/plan.h"
#include "measure/replicas.h"
#include "measure/run_times.h"
#include "parts.h"
#include "platform/machine.h"
#include "platform/mapped_buffer.h"
#include "ratio_line.h"
#include "replay.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/kernels/kernel_set.h"

namespace {

// Every CPU's two buffers for the floor's replay, mapped for it, each of
// capacity bytes.
struct floor_buffers {
    int64_t capacity;
    mapped_buffer a{capacity};
    mapped_buffer b{capacity};

    explicit floor_buffers(int64_t bytes) : capacity(bytes) {}

    // Commits every page on the CPU that will use them.
    void prepare() {
        std::memset(a.data(), 0, capacity);
        std::memset(b.data(), 0, capacity);
    }
};

// GB/s of work of T(level) on every CPU at once, given the set's seconds.
double all_cores_rate(size_t cpus, int level, double set_seconds) {
    return static_cast<double>(cpus) * level_work_bytes(level) / set_seconds / 1e9;
}

// The last replica's time over the first's: how far the replicas of a set,
// started together, ended apart (1.0: all at once).
double replica_spread(const std::vector<double>& seconds) {
    const auto [first, last] = std::minmax_element(seconds.begin(), seconds.end());
    return *last / *first;
}

}  // namespace

void measure_all_cores(int repetitions, int level) {
    const std::vector<replay_step> steps = record_run(level);
    const std::vector<int> cpus = this_machine().cpus_available();
    // Room for T(level)'s longest term and its NUL.
    const int64_t capacity = level_peak_length(level) + 1;
    std::vector<std::unique_ptr<floor_buffers>> buffers;
    for (size_t k = 0; k < cpus.size(); k++)
        buffers.push_back(std::make_unique<floor_buffers>(capacity));
    run_plan plan = bench_plan(level);
    plan.capacity = capacity;
    plan.replicas = static_cast<int>(cpus.size());
    measurer runs(plan);
    // GB/s here, not seconds, with the statistics of the times; the spreads
    // are the sets' replica_spread.
    run_times floor_set, floor_libc, run, ratio, ratio_same_kernels;
    run_times spread_set, spread_libc, spread_run;
    const auto replay = [&](const kernel_set& set, run_times& rates, run_times& spread) {
        const replica_times times = run_replicas(
            cpus, [&](int k) { buffers[k]->prepare(); },
            [&](int k) { replay_floor(steps, set, buffers[k]->a.data(), buffers[k]->b.data()); });
        rates.seconds.push_back(all_cores_rate(cpus.size(), level, times.set_seconds));
        spread.seconds.push_back(replica_spread(times.replica_seconds));
    };
    const auto measure_run = [&] {
        const measurement m = checked_measure(runs, plan);
        run.seconds.push_back(all_cores_rate(cpus.size(), level, m.times.seconds[0]));
        spread_run.seconds.push_back(replica_spread(m.replica_seconds));
    };
    for (int r = 0; r < repetitions; r++) {
        // The run first every other repetition, so that a drift of the
        // machine's speed, or other work joining in, falls on both alike.
        if (r % 2 == 1) measure_run();
        replay(*kernel_set_in_use, floor_set, spread_set);
        replay(find_kernel_set("portable"), floor_libc, spread_libc);
        if (r % 2 == 0) measure_run();
        ratio.seconds.push_back(run.seconds.back() /
                                std::max(floor_set.seconds.back(), floor_libc.seconds.back()));
        ratio_same_kernels.seconds.push_back(run.seconds.back() / floor_set.seconds.back());
    }
    std::printf(
        "all cores: T(%d) on each of %zu CPUs at once, GB/s of work of all of them; "
        "medians of %d repetitions\n",
        level, cpus.size(), repetitions);
    std::printf("  floor      %8.2f GB/s  (%s kernels %.2f, libc %.2f)\n",
                std::max(floor_set.median(), floor_libc.median()), kernel_set_in_use->name,
                floor_set.median(), floor_libc.median());
    std::printf("  run        %8.2f GB/s\n", run.median());
    print_ratio("run/floor  ", ratio, 8, 3, "; goal at least 0.9");
    print_ratio(std::string("run/floor with the ") + kernel_set_in_use->name + " kernels ",
                ratio_same_kernels, 8, 3);
    std::printf(
        "  last replica's time over the first's: floor %.3f (%s kernels), %.3f (libc); "
        "run %.3f\n",
        spread_set.median(), kernel_set_in_use->name, spread_libc.median(), spread_run.median());
    std::fflush(stdout);
}
