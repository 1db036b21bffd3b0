// The benchmarks refuse the kernel set as reduz does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "rewriting/kernels/dispatch.h"

// Ends the program with status 2 and the message, on standard error, when
// REDUZ_COPY_PATH names no kernel set this CPU runs.
inline void exit_unless_the_kernel_set_runs(const char* program) {
    if (std::optional<std::string> refusal = kernel_set_refusal()) {
        std::fprintf(stderr, "%s: error: %s\n", program, refusal->c_str());
        std::exit(2);
    }
}
