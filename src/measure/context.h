// Where and when a run is measured, so that every figure says how it was
// obtained.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

struct run_context {
    std::string date;         // when the first timed run started, as utc_date()
    std::string cpu;          // the CPU model the system reports
    int cpus = 0;             // the CPUs this process may use
    std::string cpu_list;     // those CPUs, as cpu_ranges()
    std::string kernel_set;   // the kernel set in use
    std::string kernels;      // which kernels copy and move which sizes
    bool huge_pages = false;  // whether the buffers got huge pages
    cache_sizes caches;
    int64_t memory_bytes = 0;  // the physical memory
    std::string thp;           // the transparent huge page mode, as transparent_huge_pages()
    std::string kernel;        // the operating system and its release
    std::string governor;      // the CPU frequency governor; "" where the system exposes none
    std::optional<double> load_average;  // as load_average_at_start()
    std::string compiler;                // the compiler, its version and the build's flags
};

// huge_pages: whether the run's buffers got huge pages, read after the run;
// started: when its first timed run started.
run_context read_run_context(bool huge_pages, std::chrono::system_clock::time_point started);

// CPUs in ascending order as Linux lists them (Cpus_allowed_list), each run
// of consecutive ones as its ends: {0, 1, 2, 3, 6, 8, 9} is "0-3,6,8-9".
std::string cpu_ranges(const std::vector<int>& cpus);
