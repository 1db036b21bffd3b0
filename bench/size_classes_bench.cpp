#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "kernel_timer.h"
#include "measure/run_times.h"
#include "parts.h"
#include "platform/machine.h"
#include "rewriting/kernels/sized/size_classes.h"

#if defined(__x86_64__)

namespace {

// The last-level cache: the largest the system names, 0 where it names none.
int64_t last_level_cache() {
    const cache_sizes caches = read_cache_sizes();
    return std::max({caches.l1d, caches.l2, caches.l3});
}

// The sizes the large classes are timed at beside their own, against the
// last-level cache: within it, two buffers of 3/8 of the cache each, 3/4 of
// it together, as the terms of a run whose working set the cache holds; and
// past it, two buffers of twice the cache each, four times it together, as
// the run's warning counts a working set that times memory.
struct cache_point {
    const char* where;
    int64_t eighths;  // of the cache, each buffer
};

constexpr cache_point cache_points[] = {{"within", 3}, {"past", 16}};
// Times every candidate on n bytes, `rounds` rounds in turn, and prints their
// medians beside the table's choice, with a candidate that beat it in nine
// rounds of ten at least; `where` follows the size.
void time_size(kernel_timer& timer, size_t n, bool is_copy, const candidate* chosen, int rounds,
               const std::string& where) {
    const size_t chosen_k = static_cast<size_t>(
        std::find(std::begin(candidates), std::end(candidates), chosen) - std::begin(candidates));
    std::vector<run_times> rates(std::size(candidates));
    for (int r = 0; r < rounds; r++)
        for (size_t k = 0; k < std::size(candidates); k++)
            rates[k].seconds.push_back(is_copy ? timer.copy_rate(candidates[k]->set->copy, n)
                                               : timer.move_rate(candidates[k]->set->move, n));
    std::printf("  %s %10zu bytes%s:", is_copy ? "copy" : "move", n, where.c_str());
    std::string faster = "none beyond the noise";
    for (size_t k = 0; k < std::size(candidates); k++) {
        std::printf("  %s %6.1f", candidates[k]->name, rates[k].median() / 1e9);
        if (candidates[k] == chosen) continue;
        run_times ratio;
        for (int r = 0; r < rounds; r++)
            ratio.seconds.push_back(rates[k].seconds[r] / rates[chosen_k].seconds[r]);
        const auto won = std::count_if(ratio.seconds.begin(), ratio.seconds.end(),
                                       [](double x) { return x > 1; });
        if (10 * won >= 9 * rounds)
            faster = std::string(candidates[k]->name) + ", by " +
                     std::to_string(static_cast<int>(100 * (ratio.median() - 1) + 0.5)) + " % in " +
                     std::to_string(won) + " of the rounds";
    }
    std::printf("  table: %s; faster: %s\n", chosen->name, faster.c_str());
}

}  // namespace

#endif

void measure_size_classes([[maybe_unused]] int rounds) {
#if defined(__x86_64__)
    if (!sized_kernel_set.runs_here()) return;
    const cpu_choices& table = choices_for_this_cpu();
    std::printf("size classes, the table's row %s; GB/s, medians of %d rounds, 5 bytes off\n",
                table.kind, rounds);
    {
        kernel_timer timer(measured_size(size_class_count - 1));
        for (size_t c = 0; c < size_class_count; c++)
            for (const bool is_copy : {true, false})
                time_size(timer, measured_size(c), is_copy, is_copy ? table.copy[c] : table.move[c],
                          rounds, "");
    }
    const int64_t cache = last_level_cache();
    if (cache == 0) {
        std::printf(
            "  within and past the last-level cache: not timed, the system names no "
            "cache\n");
    }
    for (const cache_point& point : cache_points) {
        if (cache == 0) break;
        const size_t n = static_cast<size_t>(cache / 8 * point.eighths);
        const size_t c = size_class_of(n);
        if (n == measured_size(c)) continue;
        const std::string where = " (" + std::string(point.where) + " the " +
                                  std::to_string(cache >> 20) + " MiB last-level cache)";
        if (2 * static_cast<int64_t>(n) > this_machine().memory_to_be_had() / 2) {
            std::printf(
                "  %zu bytes%s: not timed, its two buffers would take more than half "
                "the memory to be had\n",
                n, where.c_str());
            continue;
        }
        kernel_timer timer(n);
        for (const bool is_copy : {true, false})
            time_size(timer, n, is_copy, is_copy ? table.copy[c] : table.move[c], rounds, where);
    }
    std::fflush(stdout);
#endif
}
