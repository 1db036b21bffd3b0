/*
 * Each repetition times a copy-engine run of T(level), then sets of fast-engine runs at level, 20
 * and 200 times level, and divides neighbouring times into two ratios. One measurer serves the
 * copy engine and another all three fast plans. The medians, step rates and bytes moved are
 * printed after the loop, and peak memory comes last, from separate processes.
 */
#include <cstdio>
#include <string>

#include "bench_runs.h"
#include "measure/builtin_term.h"
#include "measure/measurement.h"
#include "measure/plan.h"
#include "measure/run_times.h"
#include "memory_probe.h"
#include "parts.h"
#include "ratio_line.h"

void measure_fast_engine(int repetitions, int level) {
    // The memory loop at the end doubles large_level to 400 * level, so level must stay at or
    // below 5,368,709 to fit an int.
    const int middle_level = 20 * level, large_level = 200 * level;
    // A run of T(1000) takes 0.3 to 1 ms here, one of T(20000) 5 to 10 ms,
    // one of T(200000) 60 to 100 ms: 0.1 to 0.6 s of each a repetition, in
    // odd counts for a middle run.
    constexpr int builtin_runs = 201, middle_runs = 31, large_runs = 7;
    const run_plan copy_plan = bench_plan(level);
    measurer copy_runs(copy_plan);
    // The capacity bounds the terms' length, far past the memory: the
    // engine's texts and cells are as large as the run needs.
    run_plan fast_plan = bench_plan(level, engine_kind::fast);
    // The fast measurer is built from this plan but also runs the two higher levels, so the
    // capacity is that of the largest, plus one for the NUL.
    fast_plan.capacity = level_peak_length(large_level) + 1;
    fast_plan.repeat = builtin_runs;
    run_plan middle_plan = plan_of_level(fast_plan, middle_level);
    middle_plan.repeat = middle_runs;
    run_plan large_plan = plan_of_level(fast_plan, large_level);
    large_plan.repeat = large_runs;
    measurer fast_runs(fast_plan);
    run_times copy, fast, fast_middle, fast_large, copy_over_fast, large_over_middle;
    run_record copy_rec, fast_rec, middle_rec, large_rec;
    for (int r = 0; r < repetitions; r++) {
        const measurement copy_m = checked_measure(copy_runs, copy_plan);
        // Overwritten in every repetition: the counts printed below are those of the last one's
        // first run.
        copy_rec = copy_m.records[0];
        copy.seconds.push_back(copy_m.times.seconds[0]);
        const measurement fast_m = checked_measure(fast_runs, fast_plan);
        fast_rec = fast_m.records[0];
        fast.seconds.push_back(fast_m.times.median());
        const measurement middle_m = checked_measure(fast_runs, middle_plan);
        middle_rec = middle_m.records[0];
        fast_middle.seconds.push_back(middle_m.times.median());
        const measurement large_m = checked_measure(fast_runs, large_plan);
        large_rec = large_m.records[0];
        fast_large.seconds.push_back(large_m.times.median());
        // Dividing within a repetition lets a slow spell touch both times; 20 s of copy over 1 ms
        // of fast gives 20000.
        copy_over_fast.seconds.push_back(copy.seconds.back() / fast.seconds.back());
        large_over_middle.seconds.push_back(fast_large.seconds.back() / fast_middle.seconds.back());
    }
    std::printf("fast engine, in turn with the copy engine; medians of %d repetitions\n",
                repetitions);
    std::printf("  T(%d)  copy %9.3f s   moved %9.2f GB\n", level, copy.median(),
                copy_rec.moved_bytes / 1e9);
    // The empty string padded to 2, 1 or 0 places lines up levels of four, five and six digits.
    const auto fast_line = [](int n, const run_times& times, const run_record& rec, int runs) {
        std::printf(
            "  T(%d)%*s fast %9.3f ms  %6.1f M steps/s  moved %9.2f MB  (each the median "
            "of %d runs)\n",
            n,
            n < 10000    ? 2
            : n < 100000 ? 1
                         : 0,
            "", times.median() * 1e3, static_cast<double>(rec.steps) / times.median() / 1e6,
            rec.moved_bytes / 1e6, runs);
    };
    fast_line(level, fast, fast_rec, builtin_runs);
    fast_line(middle_level, fast_middle, middle_rec, middle_runs);
    fast_line(large_level, fast_large, large_rec, large_runs);
    print_ratio("copy/fast for T(" + std::to_string(level) + ")    ", copy_over_fast, 9, 0,
                "; goal at least 20000");
    print_ratio(
        "T(" + std::to_string(large_level) + ")/T(" + std::to_string(middle_level) + "), fast ",
        large_over_middle, 9, 1, "; its steps 10.0; goal at most 15");
    std::printf("  T(%d) fast: %.1f M steps/s (goal at least 40), cells on huge pages: %s\n",
                large_level, static_cast<double>(large_rec.steps) / fast_large.median() / 1e6,
                fast_runs.on_huge_pages() ? "yes" : "no");
    // A process's peak resident memory never falls, so a run made here would report the earlier
    // runs' peak too.
    for (const int n : {large_level, 2 * large_level})
        std::printf(
            "  T(%d) fast, a process of its own: peak resident memory of the run %.0f MiB%s\n", n,
            run_peak_resident_kb(n) / 1024.0, n == large_level ? " (goal at most 1024)" : "");
    std::fflush(stdout);
}
