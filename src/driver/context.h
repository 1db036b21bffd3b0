// Where a run is measured, so that every figure says how it was obtained.
#pragma once

#include <string>

struct run_context {
    std::string cpu;        // the CPU model the system reports
    std::string copy_path;  // the copy path chosen at run time
    bool huge_pages;        // whether the buffers got huge pages
};

// huge_pages: whether the run's buffers got huge pages, read after the run.
run_context read_run_context(bool huge_pages);
