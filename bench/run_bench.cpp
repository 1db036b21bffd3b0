// The whole built-in run of T(1000), T(500) and T(200), each measured in
// turn with its memory floors (the whole-term one, and the piece floor of the
// run's own copies and moves), its group scans replayed alone and the
// byte-loop reducer, in the same process and on the same two buffers; then
// the fast engine on T(1000) in turn with the copy engine, and on T(20000)
// and T(200000), with the peak memory of T(200000) and T(400000); then both
// engines, as processes of their own, on large terms; then, on every CPU at
// once, the floor of T(1000) beside the run of T(1000); then the start-up of
// reduz against a program that prints one line. Prints medians over the
// repetitions.
//
//   reduz_run_bench [repetitions [byte-loop repetitions]]
//   reduz_run_bench levels [repetitions [byte-loop repetitions]]
//                                               the three levels alone
//   reduz_run_bench all-cores [repetitions]     the all-core part alone
//   reduz_run_bench size-classes [rounds]       the sized set's table alone
//   reduz_run_bench fast [repetitions]          the fast engine's part alone
//   reduz_run_bench large-terms [repetitions]   the large terms' part alone
//   reduz_run_bench start-up [pairs]            the start-up alone
//   reduz_run_bench smoke                       every part once, at T(100) in
//                                               place of T(1000), the other
//                                               levels a tenth as large and
//                                               the large terms a hundredth: a
//                                               few seconds, for CI to see
//                                               each part run and pass its
//                                               checks
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench_runs.h"
#include "engines/buffers.h"
#include "kernel_set_check.h"
#include "measure/builtin_term.h"
#include "measure/context.h"
#include "parts.h"
#include "platform/clock.h"
#include "process_launcher.h"

namespace {

// The largest level of the smoke run, which takes the place of the built-in
// one.
constexpr int smoke_level = 100;

// A process of either program takes a millisecond or two: 201 pairs take
// about a second.
constexpr int start_up_pairs = 201;

// Says on standard error which part starts, as the figures come only at its
// end, minutes later for some.
void starting(const char* part) { std::fprintf(stderr, "reduz_run_bench: %s\n", part); }

}  // namespace

int main(int argc, char** argv) {
    start_process_launcher();
    select_kernel_set_or_exit("reduz_run_bench");
    const std::string_view part = argc > 1 ? argv[1] : "";
    const bool smoke = part == "smoke";
    // The largest of the three levels, the fast engine's beside the copy
    // engine and the all-core floor's.
    const int top = smoke ? smoke_level : builtin_level;
    // Argument k as a count, else otherwise; every count is 1 in the smoke
    // run.
    const auto count = [&](int k, int otherwise) {
        return smoke ? 1 : argc > k ? std::atoi(argv[k]) : otherwise;
    };
    record_level(top);
    run_context context = read_run_context(buffers_on_huge_pages(), process_start().date);
    std::printf("cpu %s, kernel set %s, huge pages %s\nkernels: %s\n", context.cpu.c_str(),
                context.kernel_set.c_str(), context.huge_pages ? "yes" : "no",
                context.kernels.c_str());
    if (part == "size-classes") {
        starting("the sized set's size classes");
        measure_size_classes(count(2, 21));
        return 0;
    }
    if (part == "start-up") {
        starting("the start-up");
        measure_start_up(count(2, start_up_pairs));
        return 0;
    }
    if (part == "fast") {
        starting("the fast engine");
        measure_fast_engine(count(2, 5), top);
        return 0;
    }
    if (part == "large-terms") {
        starting("both engines on large terms");
        measure_large_terms(count(2, 3), smoke);
        return 0;
    }
    starting("the sized set's size classes");
    measure_size_classes(smoke ? 1 : 21);
    if (part == "all-cores") {
        starting("every CPU at once");
        measure_all_cores(count(2, 1), top);
        return 0;
    }
    const bool levels_alone = part == "levels";
    if (levels_alone) {
        argc--;
        argv++;
    }
    int repetitions = count(1, 5);
    int byte_repetitions = count(2, 3);
    // A level's work grows as the cube of n and its noise does not shrink
    // with it, so the smaller levels repeat more often.
    for (int n : {top, top / 2, top / 5}) {
        int more = (top / n) * (top / n);
        const std::string what =
            "T(" + std::to_string(n) + "): the run, its floors, the item scans and the byte loop";
        starting(what.c_str());
        measure_level(n, repetitions * more, byte_repetitions * more);
    }
    if (levels_alone) return 0;
    starting("the fast engine");
    measure_fast_engine(repetitions, top);
    starting("both engines on large terms");
    measure_large_terms(smoke ? 1 : 3, smoke);
    // One repetition: three rounds of 16 copies of T(1000) took 3.4 min here.
    starting("every CPU at once");
    measure_all_cores(1, top);
    starting("the start-up");
    measure_start_up(smoke ? 1 : start_up_pairs);
    return 0;
}
