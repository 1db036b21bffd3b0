#include "run_warnings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "builtin_term.h"

namespace {

// One task running besides the run, on average, already shares the memory
// and maybe the CPU that the run times.
constexpr double busy_load_average = 1;

// Times that vary more than this cannot tell a difference of a few percent.
constexpr double largest_steady_cv = 0.05;

// STREAM's rule for its arrays: each at least 4 times the last-level cache,
// so that the run times memory and not the cache.
constexpr int64_t cache_multiple = 4;

// What to run instead to time memory past a last-level cache of `last_level`
// bytes: the first level of T(n) whose working set, the engine's buffers of
// `runs_at_once` runs, passes cache_multiple caches, in a capacity of the
// engine's.
std::string memory_run(int64_t last_level, int runs_at_once, const engine_traits& engine,
                       int64_t capacity) {
    const int64_t buffers = int64_t{engine.buffers} * runs_at_once;
    const int64_t peak = (cache_multiple * last_level + buffers - 1) / buffers;
    const int level = largest_level_of_capacity(peak) + 1;
    const int64_t level_capacity = level_peak_length(level) + 1;
    if (level_capacity > engine.largest_capacity)
        return "no level's working set passes it within the largest capacity, " +
               std::to_string(engine.largest_capacity) + " bytes";
    return "to time memory, run a level whose working set passes it, as --level " +
           std::to_string(level) +
           (level_capacity > capacity ? " --capacity " + std::to_string(level_capacity) : "") +
           ", or a --sweep up to that level";
}

}  // namespace

std::vector<std::string> run_warnings(const run_record& rec, const run_times& times,
                                      const run_context& context, const engine_traits& engine,
                                      int64_t capacity, int runs_at_once) {
    std::vector<std::string> warnings;
    if (!context.huge_pages)
        warnings.push_back(
            "the buffers did not get huge pages (transparent huge pages: " + context.thp + ")");
    if (!context.governor.empty() && context.governor != "performance")
        warnings.push_back("the CPU frequency governor is " + context.governor +
                           ", not performance");
    if (context.load_average && *context.load_average >= busy_load_average) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the load average was %.2f as reduz started, %.0f or more: other work on "
                      "the machine may slow the run and make its times vary",
                      *context.load_average, busy_load_average);
        warnings.push_back(text);
    }
    if (times.cv() > largest_steady_cv) {
        char text[96];
        std::snprintf(text, sizeof text,
                      "the times vary by %.1f %% (coefficient of variation), more than %.0f %%",
                      100 * times.cv(), 100 * largest_steady_cv);
        warnings.push_back(text);
    }
    // An engine that copies the whole term holds it in one buffer and writes
    // it to the other.
    const int64_t working_set = int64_t{runs_at_once} * engine.buffers * rec.peak_length;
    const int64_t last_level = std::max({context.caches.l1d, context.caches.l2, context.caches.l3});
    const std::string whose =
        runs_at_once == 1 ? "the working set, "
                          : "the working set of " + std::to_string(runs_at_once) + " copies, each ";
    if (engine.copies_whole_term && last_level > 0 && working_set < cache_multiple * last_level)
        warnings.push_back(whose + "twice the peak term of " + std::to_string(rec.peak_length) +
                           " bytes, is less than " + std::to_string(cache_multiple) +
                           " times the " + std::to_string(last_level) +
                           "-byte last-level cache: the run times the cache more than memory; " +
                           memory_run(last_level, runs_at_once, engine, capacity));
    return warnings;
}
