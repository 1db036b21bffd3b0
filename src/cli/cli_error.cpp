/*
 * Writes the program's messages to standard error and turns a failed report stream into the
 * exception that ends the run.
 */
#include "cli_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void report_error(const std::string& message) {
    std::fprintf(stderr, "reduz: error: %s\n", message.c_str());
}

void report_warning(const std::string& message) {
    std::fprintf(stderr, "reduz: warning: %s\n", message.c_str());
}

void check_written(std::FILE* stream) {
    // A flush can succeed after an earlier write failed, so the stream's error flag is tested too.
    if (std::fflush(stream) == 0 && std::ferror(stream) == 0) return;
    throw cli_error(exit_failed, std::string("cannot write the report: ") + std::strerror(errno));
}
