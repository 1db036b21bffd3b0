// Runs of a program as processes of their own, for their whole wall time and
// peak resident memory. A process's peak (its ru_maxrss) counts the pages of
// the process it was forked from, so the runs are forked by a launcher that
// is itself forked while this process is still small.
#pragma once

#include <string>
#include <vector>

// Forks the launcher: first thing in main, before the process grows.
void start_process_launcher();

// What a run took: from its fork to the end of the wait for it.
struct process_run {
    double seconds;
    double user_seconds, system_seconds;  // its CPU time, in the program and in the kernel
    double peak_mib;                      // its ru_maxrss
    int status;                           // as wait4 gives it
};

// Runs argv (the program's path first) with standard output into /dev/null
// and standard error into err_path, and waits for it.
process_run run_process(const std::vector<std::string>& argv, const std::string& err_path);
