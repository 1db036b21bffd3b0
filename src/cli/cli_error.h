// The errors that end a run, with the exit status each gives.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_bad_input = 2;
constexpr int exit_limited = 3;
constexpr int exit_check_failed = 4;

struct exit_status_meaning {
    int status;
    const char* meaning;
};

// Every exit status the program returns with what it means, in order, as
// --help gives them.
inline constexpr exit_status_meaning exit_statuses[] = {
    {exit_ok, "the term was reduced as far as it goes (done, no-rule, missing-items)"},
    {exit_failed,
     "the run could not finish (a step would make a term past the capacity, not enough "
     "memory, a term's text that cannot be held, a figure past what the record counts, or the "
     "profile or a report could not be written)"},
    {exit_bad_input, "bad input: a term, file, option or kernel set refused before any run"},
    {exit_limited, "--max-steps was reached"},
    {exit_check_failed, "the record of the run failed its check"},
};

// The status of a run ended by a signal, after the program's own, as --help
// gives it.
inline constexpr exit_status_meaning exit_by_signal = {
    128, "the run was ended by signal N (130 for SIGINT, 143 for SIGTERM)"};

// An error that ends the program with the message and the exit status.
struct cli_error : std::runtime_error {
    int exit_status;
    cli_error(int status, const std::string& message)
        : std::runtime_error(message), exit_status(status) {}
};

// Writes "reduz: error: MESSAGE" and a newline to standard error.
void report_error(const std::string& message);

// Writes "reduz: warning: MESSAGE" and a newline to standard error, for what
// the program goes on from.
void report_warning(const std::string& message);

// Flushes stream; throws cli_error with exit_failed, "cannot write the
// report: " and the system's reason, when that or any write before it failed.
void check_written(std::FILE* stream);
