/*
 * Reads facts about the machine and the build: cache sizes, memory, huge page mode, kernel, CPU
 * governor, usable CPUs and compiler. Most come from one-line sysfs files or /proc/meminfo through
 * the helpers at the top, the rest from system calls and macros. A source that cannot be read
 * gives a fallback value, not an error.
 */
#include "machine.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// The first line of a file, or "" when it cannot be read.
std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A size as sysfs writes it: "32K", "36608K", "2M" or plain bytes.
int64_t parse_size(const std::string& text) {
    size_t digits = 0;
    int64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    // Without a suffix the number is already in bytes; "32K" goes on to the switch and gives 32 <<
    // 10 = 32768.
    if (digits == text.size()) return value;
    switch (text[digits]) {
        case 'K':
            return value << 10;
        case 'M':
            return value << 20;
        case 'G':
            return value << 30;
        default:
            return value;
    }
}

// A "Name:   N kB" line of /proc/meminfo, in bytes; 0 when it is missing.
int64_t meminfo_bytes(const std::string& name) {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        // rfind from position 0 matches only at the start of the line, and the colon keeps a
        // longer name with the same beginning from matching.
        if (line.rfind(name + ":", 0) != 0) continue;
        // parse_size stops at the space before "kB" and returns the bare number, so the shift
        // makes it bytes: "2048 kB" gives 2048, then 2097152.
        return parse_size(line.substr(line.find_first_not_of(' ', name.size() + 1))) << 10;
    }
    return 0;
}

}  // namespace

cache_sizes read_cache_sizes() {
    cache_sizes sizes;
    const std::string cpu0 = "/sys/devices/system/cpu/cpu0/cache/index";
    for (int index = 0;; index++) {
        const std::string dir = cpu0 + std::to_string(index) + "/";
        const std::string level = first_line(dir + "level");
        // The cache directories are numbered from 0 without a gap, so the first one with no
        // readable level ends the loop.
        if (level.empty()) break;
        // Level 1 has separate instruction and data caches; skipping the former leaves the data
        // cache's size for l1d.
        if (first_line(dir + "type") == "Instruction") continue;
        const int64_t size = parse_size(first_line(dir + "size"));
        if (level == "1") sizes.l1d = size;
        if (level == "2") sizes.l2 = size;
        if (level == "3") sizes.l3 = size;
    }
    return sizes;
}

int64_t physical_memory_bytes() {
    return static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

int64_t available_memory_bytes() {
    const int64_t available = meminfo_bytes("MemAvailable");
    // A missing MemAvailable line reads as 0, and the whole physical memory then stands in for it.
    return available > 0 ? available : physical_memory_bytes();
}

// The mode in force is the one in brackets: "always [madvise] never".
std::string transparent_huge_pages() {
    const std::string modes = first_line("/sys/kernel/mm/transparent_hugepage/enabled");
    const size_t open = modes.find('[');
    const size_t close = modes.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return "unknown";
    // For "always [madvise] never", open is 7 and close is 15, so 7 characters from position 8 are
    // taken.
    return modes.substr(open + 1, close - open - 1);
}

std::string kernel_release() {
    utsname names;
    if (uname(&names) != 0) return "unknown";
    return std::string(names.sysname) + " " + names.release;
}

std::string cpu_governor() {
    return first_line("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor");
}

int available_cpus() {
    cpu_set_t cpus;
    // Counts the CPUs this process may be scheduled on, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return CPU_COUNT(&cpus);
}

std::string compiler_description() {
#if defined(__clang__)
    std::string compiler = "clang " __clang_version__;
#elif defined(__GNUC__)
    std::string compiler = "gcc " __VERSION__;
#else
    std::string compiler = "unknown compiler";
#endif
    return compiler + ", " REDUZ_BUILD_FLAGS;
}
