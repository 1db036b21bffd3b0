#include "dispatch.h"

#include <cstdlib>

#include "entries.h"

// The portable set until the choice below runs, so that a copy made before
// it is still right.
const kernel_set* kernel_set_in_use = &portable_kernel_set;

namespace {

// REDUZ_COPY_PATH as it was at start-up, "" when unset.
const std::string forced_name = [] {
    const char* value = std::getenv("REDUZ_COPY_PATH");
    return std::string(value == nullptr ? "" : value);
}();

// Puts the named set in use and readies it, before main.
const bool chosen_at_start = [] {
    kernel_set_in_use = &kernel_set_for(forced_name);
    if (kernel_set_in_use->prepare != nullptr) kernel_set_in_use->prepare();
    return true;
}();

}  // namespace

const kernel_set& kernel_set_for(std::string_view forced_name) {
    return forced_name.empty() ? fastest_kernel_set() : find_kernel_set(forced_name);
}

std::optional<std::string> kernel_set_refusal() {
    if (kernel_set_in_use->runs_here()) return std::nullopt;
    std::string message =
        "REDUZ_COPY_PATH=" + forced_name + " names no kernel set this CPU runs; it runs:";
    const char* separator = " ";
    for (const kernel_set* set : kernel_sets_this_cpu_runs()) {
        message += separator;
        message += set->name;
        separator = ", ";
    }
    return message;
}
