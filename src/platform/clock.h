// Wall-clock time on a monotonic clock, and the date a run started.
#pragma once

#include <chrono>
#include <optional>
#include <string>

using run_clock = std::chrono::steady_clock;

// When a run started: the moment its time is taken from, and the date, read
// just before it.
struct run_start {
    run_clock::time_point moment;
    std::chrono::system_clock::time_point date;
};

// The start of the process, read while it was loaded.
run_start process_start();

// A start now.
run_start start_now();

// The machine's 1-minute load average just before the process's start, so
// that no run is timed over its reading and it counts none of the runs;
// nullopt where the system gives none.
std::optional<double> load_average_at_start();

// Seconds since `since`, with their fraction.
double seconds_since(run_clock::time_point since);

// The date in UTC as ISO 8601 writes it, to the second:
// "2026-12-18T23:31:48Z".
std::string utc_date(std::chrono::system_clock::time_point date);
