// Where a run is measured, so that every figure says how it was obtained.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

struct run_context {
    std::string cpu;          // the CPU model the system reports
    std::string kernel_set;   // the kernel set in use
    std::string kernels;      // which kernels copy and move which sizes
    bool huge_pages = false;  // whether the buffers got huge pages
    cache_sizes caches;
    int64_t memory_bytes = 0;  // the physical memory
    std::string thp;           // the transparent huge page mode, as transparent_huge_pages()
    std::string kernel;        // the operating system and its release
    std::string governor;      // the CPU frequency governor; "" where the system exposes none
    std::string compiler;      // the compiler, its version and the build's flags
};

// huge_pages: whether the run's buffers got huge pages, read after the run.
run_context read_run_context(bool huge_pages);
