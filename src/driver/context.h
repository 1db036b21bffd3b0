// Where a run is measured, so that every figure says how it was obtained.
#pragma once

#include <string>

struct run_context {
    std::string cpu;        // the CPU model the system reports
    std::string copy_path;  // the copy path chosen at run time
    std::string kernels;    // which kernels copy and move which sizes
    bool huge_pages;        // whether the buffers got huge pages
};

run_context read_run_context();
