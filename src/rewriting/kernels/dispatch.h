// The kernel set in use, chosen at start-up: the one REDUZ_COPY_PATH names,
// or the fastest this CPU runs when it is unset or empty. A name that no set
// this CPU runs gets the unsupported set, which every program refuses to run
// with (kernel_set_refusal).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kernel_set.h"

extern const kernel_set* kernel_set_in_use;

// The set that REDUZ_COPY_PATH=forced_name puts in use.
const kernel_set& kernel_set_for(std::string_view forced_name);

// Why the set in use cannot run, naming REDUZ_COPY_PATH's value and the sets
// this CPU runs; none when it can.
std::optional<std::string> kernel_set_refusal();

// Copies n bytes to a buffer that does not overlap the source; returns the
// end of what was written.
inline char* copy_bytes(char* destination, const char* source, size_t n) {
    kernel_set_in_use->copy(destination, source, n);
    return destination + n;
}

// Moves n bytes to a lower address in the same buffer; the ranges may overlap.
inline void move_left(char* destination, const char* source, size_t n) {
    kernel_set_in_use->move(destination, source, n);
}
