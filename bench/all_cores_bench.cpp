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
    // Declared before a and b because members are initialised in declaration order and both take
    // their size from it.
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
    // For example, 8 CPUs that each do 2e9 bytes of work in a set of 4 seconds give 8 * 2e9 / 4 /
    // 1e9 = 4 GB/s.
    return static_cast<double>(cpus) * level_work_bytes(level) / set_seconds / 1e9;
}

// What each repetition's set of copies at once gives: GB/s of work of all
// the copies over the set's time (from the common start to the end of the
// last copy); the median copy's own time, which a copy slowed by other work
// on its CPU does not move; and the last copy's time over the first's, how
// far the copies, started together, ended apart (1.0: all at once).
struct set_figures {
    run_times rate, median_copy, spread;

    void add(size_t cpus, int level, const replica_times& times) {
        rate.seconds.push_back(all_cores_rate(cpus, level, times.set_seconds));
        const run_times copies{times.replica_seconds};
        median_copy.seconds.push_back(copies.median());
        spread.seconds.push_back(copies.max() / copies.min());
    }
};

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
    // The floor with each set, the set in use first; the faster is the floor.
    const std::vector<const kernel_set*> sets = floor_kernel_sets();
    std::vector<set_figures> floors(sets.size());
    set_figures run;
    run_times ratio, ratio_same_kernels, ratio_median_copy;
    const auto replay = [&](const kernel_set& set, set_figures& figures) {
        figures.add(cpus.size(), level,
                    run_replicas(
                        cpus, [&](int k) { buffers[k]->prepare(); },
                        [&](int k) {
                            replay_whole_floor(record, set, buffers[k]->a.data(),
                                               buffers[k]->b.data());
                        }));
    };
    const auto measure_run = [&] {
        const measurement m = checked_measure(runs, plan);
        run.add(cpus.size(), level, {m.replica_seconds, m.times.seconds[0], m.date});
    };
    for (int r = 0; r < repetitions; r++) {
        // The run first every other repetition, so that a drift of the
        // machine's speed, or other work joining in, falls on both alike.
        if (r % 2 == 1) measure_run();
        for (size_t s = 0; s < sets.size(); s++) replay(*sets[s], floors[s]);
        if (r % 2 == 0) measure_run();
        double faster_floor = 0;
        for (const set_figures& f : floors)
            faster_floor = std::max(faster_floor, f.rate.seconds.back());
        ratio.seconds.push_back(run.rate.seconds.back() / faster_floor);
        ratio_same_kernels.seconds.push_back(run.rate.seconds.back() /
                                             floors[0].rate.seconds.back());
        ratio_median_copy.seconds.push_back(floors[0].median_copy.seconds.back() /
                                            run.median_copy.seconds.back());
    }
    std::vector<memory_range> floor_memory;
    for (const std::unique_ptr<floor_buffers>& b : buffers) {
        floor_memory.push_back({b->a.data(), b->capacity});
        floor_memory.push_back({b->b.data(), b->capacity});
    }
    const std::string same = std::string("with the ") + kernel_set_in_use->name + " kernels";
    std::printf(
        "all cores: T(%d) on each of %zu CPUs at once, GB/s of work of all of them; "
        "medians of %d repetitions\n",
        level, cpus.size(), repetitions);
    double floor = 0;
    std::string each, spreads;
    for (size_t s = 0; s < sets.size(); s++) {
        floor = std::max(floor, floors[s].rate.median());
        char figure[64];
        std::snprintf(figure, sizeof figure, "%s%s kernels %.2f", s == 0 ? "" : ", ", sets[s]->name,
                      floors[s].rate.median());
        each += figure;
        std::snprintf(figure, sizeof figure, "%s%.3f (%s kernels)", s == 0 ? "" : ", ",
                      floors[s].spread.median(), sets[s]->name);
        spreads += figure;
    }
    std::printf("  floor      %8.2f GB/s  (%s)\n", floor, each.c_str());
    std::printf("  run        %8.2f GB/s\n", run.rate.median());
    print_ratio("run/floor  ", ratio, 8, 3, "; goal at least 0.95");
    print_ratio("run/floor " + same + " ", ratio_same_kernels, 8, 3);
    print_ratio("run/floor " + same + ", by the median copy's time ", ratio_median_copy, 8, 3);
    std::printf("  the last copy's time over the first's: floor %s; run %.3f\n", spreads.c_str(),
                run.spread.median());
    std::printf("  huge pages: the floor's buffers %s, the run's %s\n",
                on_huge_pages(floor_memory) ? "yes" : "no", runs.on_huge_pages() ? "yes" : "no");
    std::fflush(stdout);
}
