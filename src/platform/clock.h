// Wall-clock time on a monotonic clock.
#pragma once

#include <chrono>

using run_clock = std::chrono::steady_clock;

// The moment the process started, read while it was loaded.
run_clock::time_point process_start();

// Seconds since `since`, with their fraction.
double seconds_since(run_clock::time_point since);
