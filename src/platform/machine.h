// What the operating system says of the machine: what it is made of, so that
// a figure can be compared only with figures from a like machine, and what
// this process may use. Every reading of the system is here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct cache_sizes {
    int64_t l1d = 0;  // bytes; 0 when the system does not say
    int64_t l2 = 0;
    int64_t l3 = 0;
};

// The first "model name" of /proc/cpuinfo, or "unknown".
std::string cpu_model();

// The data caches of the first CPU.
cache_sizes read_cache_sizes();

// The part of the physical memory the system says is available now.
int64_t available_memory_bytes();

// What a plan of runs and their measurement ask of the machine: how much
// memory and which CPUs a run can have. One interface, so that a test can
// give them a machine of its own, with little memory or few CPUs;
// this_machine() is the one the system describes.
class machine {
  public:
    virtual ~machine() = default;

    virtual int64_t physical_memory_bytes() const = 0;

    // The memory this process could have now, at most `budget` bytes: the
    // least of the memory available, the address space that its limit
    // (RLIMIT_AS) leaves beside what is mapped already, and the budget.
    virtual int64_t memory_to_be_had(int64_t budget = INT64_MAX) const = 0;

    // The CPUs this process may run on, in ascending order.
    virtual std::vector<int> cpus_available() const = 0;
};

const machine& this_machine();

// The first figure of /proc/loadavg: the tasks running or waiting to run
// (and those waiting on the disk), averaged over about a minute; nullopt
// where the system gives none.
std::optional<double> one_minute_load_average();

// The transparent huge page mode in force: "always", "madvise", "never", or
// "unknown" where the system has none.
std::string transparent_huge_pages();

// The operating system's name and release, such as "Linux 6.1.0-18-amd64".
std::string kernel_release();

// The frequency governor of the first CPU, or "" where the system exposes
// none (as in most virtual machines).
std::string cpu_governor();

// A range of this process's memory, such as a buffer.
struct memory_range {
    const char* start;
    int64_t size;
};

// Whether each of the ranges has huge pages behind the mappings that overlap
// it now: false for an empty list, or where the transparent huge page mode
// is "never" or "unknown", without a reading; else one pass over
// /proc/self/smaps for all of them, which lists every mapping of the process.
bool on_huge_pages(const std::vector<memory_range>& ranges);

// The compiler that built the program, its version and the optimisation
// flags of the build.
std::string compiler_description();
