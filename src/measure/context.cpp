/*
 * Gathers the conditions of a run into one record and writes lists of CPU numbers as ranges.
 */
#include "context.h"

#include "platform/clock.h"
#include "rewriting/kernels/dispatch.h"

run_context read_run_context(bool huge_pages, std::chrono::system_clock::time_point started) {
    const std::vector<int> cpus = this_machine().cpus_available();
    // The values match run_context's fields by position, so their order must follow the
    // declaration there.
    return {utc_date(started),
            cpu_model(),
            static_cast<int>(cpus.size()),
            cpu_ranges(cpus),
            kernel_set_in_use->name,
            kernel_set_in_use->kernels(),
            huge_pages,
            read_cache_sizes(),
            this_machine().physical_memory_bytes(),
            transparent_huge_pages(),
            kernel_release(),
            cpu_governor(),
            load_average_at_start(),
            compiler_description()};
}

std::string cpu_ranges(const std::vector<int>& cpus) {
    std::string text;
    for (size_t first = 0; first < cpus.size();) {
        // In {6, 8, 9}, last stays on 6, which gives "6", then moves from 8 to 9, which gives
        // "8-9".
        size_t last = first;
        while (last + 1 < cpus.size() && cpus[last + 1] == cpus[last] + 1) last++;
        if (!text.empty()) text += ',';
        text += std::to_string(cpus[first]);
        if (last > first) text += "-" + std::to_string(cpus[last]);
        first = last + 1;
    }
    return text;
}
