#include "cli_error.h"

#include <cstdio>

void report_error(const std::string& message) {
    std::fprintf(stderr, "reduz: error: %s\n", message.c_str());
}
