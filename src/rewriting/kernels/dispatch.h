// The kernel set in use, chosen once by select_kernel_set(), which every
// program calls first thing in its main: the set that REDUZ_KERNEL_SET (or
// its old name, REDUZ_COPY_PATH) names, or the fastest this CPU runs when
// both are unset or empty. A name that no set this CPU runs gets the unsupported
// set, which every program refuses to run with (kernel_set_refusal).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kernel_set.h"

// The portable set until select_kernel_set() runs.
extern const kernel_set* kernel_set_in_use;

// Puts the set the environment names in use and readies it.
void select_kernel_set();

// The set that REDUZ_KERNEL_SET=forced_name puts in use.
const kernel_set& kernel_set_for(std::string_view forced_name);

// Why the set in use cannot run, naming the variable's value, quoted, and
// the sets this CPU runs; none when it can.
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

// Copies the group from *pos, just after its '(', through its matching ')'
// as it scans it, in a text of length bytes; see kernel_set::copy_group.
inline int32_t copy_group(char* destination, const char* text, int32_t* pos, int32_t length) {
    return kernel_set_in_use->copy_group(destination, text, pos, length);
}
