// The benchmarks choose and refuse the kernel set as reduz does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "rewriting/kernels/dispatch.h"

// Chooses the kernel set; ends the program with status 2 and the message, on
// standard error, when REDUZ_KERNEL_SET names no kernel set this CPU runs.
inline void select_kernel_set_or_exit(const char* program) {
    select_kernel_set();
    if (std::optional<std::string> refusal = kernel_set_refusal()) {
        std::fprintf(stderr, "%s: error: %s\n", program, refusal->c_str());
        std::exit(2);
    }
}
