// The bulk byte moves that every step is made of. They go through the
// kernels of one copy path, chosen once at start-up from what the CPU has;
// REDUZ_COPY_PATH=portable (or =avx2) in the environment names one instead.
#pragma once

#include <cstddef>

#include "kernels.h"

// The kernels in use, set at start-up and by choose_copy_path.
extern copy_kernel copy_chosen;
extern copy_kernel move_chosen;
extern scan_kernel scan_chosen;

// Copies n bytes to a buffer that does not overlap the source; returns the
// end of what was written.
inline char* copy_bytes(char* destination, const char* source, size_t n) {
    copy_chosen(destination, source, n);
    return destination + n;
}

// Moves n bytes to a lower address in the same buffer; the ranges may overlap.
inline void move_left(char* destination, const char* source, size_t n) {
    move_chosen(destination, source, n);
}

// The name of the copy path in use, for the record of a run: "portable" or
// "avx2".
const char* copy_path_name();

// Puts the named path in use: "portable", "avx2", or null for the fastest
// this CPU has. Returns false, changing nothing, for an unknown name or a
// path the CPU cannot run.
bool choose_copy_path(const char* name);
