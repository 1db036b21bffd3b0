/*
 * Reads what Linux says of the CPU, caches, memory, load and huge pages, from /proc, /sys and a
 * few system calls, and turns each answer into a number or a short string. The text sources go
 * through small parsers, in which an unreadable file looks like an empty one and ends in a
 * fallback such as 0, "unknown" or nullopt. Figures are read afresh on each call, so two calls may
 * differ.
 */
#include "machine.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#include "mapped_buffer.h"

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
    // An empty text ends here too and gives 0, so a cache whose size file cannot be read keeps the
    // size 0.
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
        // The colon keeps a name from matching a longer one that starts with it.
        if (line.rfind(name + ":", 0) != 0) continue;
        // parse_size stops at the space before "kB" and returns the bare number, so the shift here
        // makes it bytes: "16384 kB" gives 16384 << 10 = 16777216.
        return parse_size(line.substr(line.find_first_not_of(' ', name.size() + 1))) << 10;
    }
    return 0;
}

// The address space this process has mapped: the first figure of
// /proc/self/statm, in pages; 0 when it cannot be read.
int64_t mapped_bytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    statm >> pages;
    return pages * page_bytes();
}

}  // namespace

std::string cpu_model() {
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

cache_sizes read_cache_sizes() {
    cache_sizes sizes;
    const std::string cpu0 = "/sys/devices/system/cpu/cpu0/cache/index";
    for (int index = 0;; index++) {
        const std::string dir = cpu0 + std::to_string(index) + "/";
        const std::string level = first_line(dir + "level");
        // The loop has no other end: the first index without a readable level stops it, and levels
        // not met stay 0.
        if (level.empty()) break;
        // The instruction cache is also of level 1 and would otherwise be taken for l1d.
        if (first_line(dir + "type") == "Instruction") continue;
        const int64_t size = parse_size(first_line(dir + "size"));
        if (level == "1") sizes.l1d = size;
        if (level == "2") sizes.l2 = size;
        if (level == "3") sizes.l3 = size;
    }
    return sizes;
}

int64_t available_memory_bytes() {
    const int64_t available = meminfo_bytes("MemAvailable");
    return available > 0 ? available : this_machine().physical_memory_bytes();
}

namespace {

class system_machine final : public machine {
  public:
    int64_t physical_memory_bytes() const override {
        return static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * page_bytes();
    }

    int64_t memory_to_be_had(int64_t budget) const override {
        const int64_t memory = std::min(budget, available_memory_bytes());
        rlimit limit;
        if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return memory;
        // rlim_t is unsigned, so the limit is capped at INT64_MAX before the cast, which could
        // otherwise turn it negative.
        const int64_t address_space =
            static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, INT64_MAX));
        // With a budget of 6 GiB, 10 GiB available, a limit of 8 GiB and 3 GiB mapped, this gives
        // min(6, 8 - 3) = 5 GiB. A process already past its limit gets 0, not a negative size.
        return std::min(memory, std::max<int64_t>(address_space - mapped_bytes(), 0));
    }

    std::vector<int> cpus_available() const override {
        cpu_set_t set;
        std::vector<int> cpus;
        // When the mask cannot be read, CPU 0 alone is reported, so the list is not empty.
        if (sched_getaffinity(0, sizeof set, &set) != 0) return {0};
        for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
            if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
        return cpus;
    }
};

}  // namespace

const machine& this_machine() {
    static const system_machine system;
    return system;
}

std::optional<double> one_minute_load_average() {
    const std::string line = first_line("/proc/loadavg");
    double load = 0;
    const std::from_chars_result read =
        std::from_chars(line.data(), line.data() + line.size(), load);
    // The parse stops at the space after the first figure; an empty line is an error here, which
    // tells a missing reading from a load of 0.
    if (read.ec != std::errc{}) return std::nullopt;
    return load;
}

// The mode in force is the one in brackets: "always [madvise] never".
std::string transparent_huge_pages() {
    const std::string modes = first_line("/sys/kernel/mm/transparent_hugepage/enabled");
    const size_t open = modes.find('[');
    const size_t close = modes.find(']', open);
    // In "always [madvise] never" the brackets are at 7 and 15, so 15 - 7 - 1 = 7 characters are
    // taken from 8 on.
    if (open == std::string::npos || close == std::string::npos) return "unknown";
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

// In /proc/self/smaps each mapping starts with a line "start-end perms ...",
// and its "AnonHugePages: N kB" line follows a few lines later.
bool on_huge_pages(const std::vector<memory_range>& ranges) {
    // Without this, all_of below would answer true for an empty list.
    if (ranges.empty()) return false;
    const std::string mode = transparent_huge_pages();
    if (mode == "never" || mode == "unknown") return false;
    std::vector<int64_t> huge_kb(ranges.size(), 0);
    std::vector<bool> overlapping(ranges.size(), false);
    std::ifstream smaps("/proc/self/smaps");
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t mapping_start, mapping_end;
        int64_t kb;
        // Only a mapping's first line gives two hexadecimal numbers joined by "-"; the others fail
        // the match and leave the overlaps as they were.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &mapping_start, &mapping_end) ==
            2) {
            for (size_t i = 0; i < ranges.size(); i++) {
                const uintptr_t first = reinterpret_cast<uintptr_t>(ranges[i].start);
                const uintptr_t last = first + static_cast<uintptr_t>(ranges[i].size);
                // Both ends are exclusive, so a mapping that only touches a range does not count.
                // The flags hold until the next mapping's first line.
                overlapping[i] = mapping_start < last && first < mapping_end;
            }
        } else if (std::sscanf(line.c_str(), "AnonHugePages: %" SCNd64, &kb) == 1) {
            // The figure is for the whole mapping, so it counts in full for each range that
            // overlaps it.
            for (size_t i = 0; i < ranges.size(); i++)
                if (overlapping[i]) huge_kb[i] += kb;
        }
    }
    // One huge page is enough for a range; if smaps cannot be read, the sums stay 0 and the answer
    // is false.
    return std::all_of(huge_kb.begin(), huge_kb.end(), [](int64_t kb) { return kb > 0; });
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
