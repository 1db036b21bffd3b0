/*
 * Gathers the facts about the machine and the program that go with a measurement. The kernel names
 * are read through kernel_set_in_use, which must point to a set before the call.
 */
#include "context.h"

#include <fstream>

#include "rewriting/kernels/dispatch.h"

namespace {

// The first "model name" of /proc/cpuinfo, or "unknown".
std::string cpu_model() {
    // If the file cannot be opened, the loop reads no line and the model is "unknown".
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        size_t start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? "unknown" : line.substr(start);
    }
    return "unknown";
}

}  // namespace

run_context read_run_context(bool huge_pages) {
    return {cpu_model(),        kernel_set_in_use->name, kernel_set_in_use->kernels(),
            huge_pages,         read_cache_sizes(),      physical_memory_bytes(),
            transparent_huge_pages(), kernel_release(), cpu_governor(),
            compiler_description()};
}
