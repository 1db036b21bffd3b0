// The errors that end a run, with the exit status each gives.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;        // the run could not finish: no room, or a write failed
constexpr int exit_bad_input = 2;     // a bad term, file or option; nothing was run
constexpr int exit_limited = 3;       // --max-steps was reached
constexpr int exit_check_failed = 4;  // the record of the run is not what it should be

// An error that ends the program with the message and the exit status.
struct cli_error : std::runtime_error {
    int exit_status;
    cli_error(int status, const std::string& message)
        : std::runtime_error(message), exit_status(status) {}
};

// Writes "reduz: error: MESSAGE" and a newline to standard error.
void report_error(const std::string& message);

// Flushes stream; throws cli_error with exit_failed, "cannot write the
// report: " and the system's reason, when that or any write before it failed.
void check_written(std::FILE* stream);
