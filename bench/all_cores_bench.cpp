#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_runs.h"
#include "measure/builtin_term.h"
#include "measure/floors.h"
#include "measure/measurement.h"
#include "measure/plan.h"
#include "measure/replicas.h"
#include "measure/run_times.h"
#include "parts.h"
#include "platform/machine.h"
#include "platform/mapped_buffer.h"
#include "ratio_line.h"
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

}  // namespace

void measure_all_cores(int repetitions, int level) {
    const call_record record = record_level(level);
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
    const std::vector<const kernel_set*> sets = floor_kernel_sets();
    // GB/s here, not seconds, with the statistics of the times: a floor
    // with each set, the faster of them the floor.
    std::vector<run_times> floors(sets.size());
    run_times run, ratio;
    for (int r = 0; r < repetitions; r++) {
        double fastest = 0;
        for (size_t s = 0; s < sets.size(); s++) {
            const replica_times times = run_replicas(
                cpus, [&](int k) { buffers[k]->prepare(); },
                [&](int k) {
                    replay_whole_floor(record, *sets[s], buffers[k]->a.data(),
                                       buffers[k]->b.data());
                });
            floors[s].seconds.push_back(all_cores_rate(cpus.size(), level, times.set_seconds));
            fastest = std::max(fastest, floors[s].seconds.back());
        }
        run.seconds.push_back(
            all_cores_rate(cpus.size(), level, checked_measure(runs, plan).times.seconds[0]));
        ratio.seconds.push_back(run.seconds.back() / fastest);
    }
    std::printf(
        "all cores: T(%d) on each of %zu CPUs at once, GB/s of work of all of them; "
        "medians of %d repetitions\n",
        level, cpus.size(), repetitions);
    double floor = 0;
    std::string each;
    for (size_t s = 0; s < sets.size(); s++) {
        floor = std::max(floor, floors[s].median());
        char figure[64];
        std::snprintf(figure, sizeof figure, "%s%s kernels %.2f", s == 0 ? "" : ", ", sets[s]->name,
                      floors[s].median());
        each += figure;
    }
    std::printf("  floor      %8.2f GB/s  (%s)\n", floor, each.c_str());
    std::printf("  run        %8.2f GB/s\n", run.median());
    print_ratio("run/floor  ", ratio, 8, 3, "; goal at least 0.9");
    std::fflush(stdout);
}
