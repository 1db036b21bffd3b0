#include "dispatch.h"

#include <cstdlib>

#include "entries.h"
#include "rewriting/quoted.h"

// The portable set until the choice, so that a copy made before it is still
// right.
const kernel_set* kernel_set_in_use = &portable_kernel_set;

namespace {

// The variable that named the set, as the refusal quotes it, and its value.
struct forced_set {
    const char* variable = "REDUZ_KERNEL_SET";
    std::string name;  // "" when neither variable is set
};

forced_set forced;

// REDUZ_KERNEL_SET, else its old name; an empty value counts as unset.
forced_set read_forced_set() {
    for (const char* variable : {"REDUZ_KERNEL_SET", "REDUZ_COPY_PATH"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return {variable, value};
    }
    return {};
}

}  // namespace

void select_kernel_set() {
    forced = read_forced_set();
    kernel_set_in_use = &kernel_set_for(forced.name);
    if (kernel_set_in_use->prepare != nullptr) kernel_set_in_use->prepare();
}

const kernel_set& kernel_set_for(std::string_view forced_name) {
    return forced_name.empty() ? fastest_kernel_set() : find_kernel_set(forced_name);
}

std::optional<std::string> kernel_set_refusal() {
    if (kernel_set_in_use->runs_here()) return std::nullopt;
    std::string message = std::string(forced.variable) + "=" + quoted(forced.name) +
                          " names no kernel set this CPU runs; it runs:";
    const char* separator = " ";
    for (const kernel_set* set : kernel_sets_this_cpu_runs()) {
        message += separator;
        message += set->name;
        separator = ", ";
    }
    return message;
}
