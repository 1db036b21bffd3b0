// The bulk byte moves that every step is made of.
#pragma once

#include <cstddef>
#include <cstring>

// Copies n bytes to a buffer that does not overlap the source; returns the
// end of what was written.
inline char* copy_bytes(char* destino, const char* origem, size_t n) {
    std::memcpy(destino, origem, n);
    return destino + n;
}

// Moves n bytes to a lower address in the same buffer; the ranges may overlap.
inline void move_left(char* destino, const char* origem, size_t n) {
    std::memmove(destino, origem, n);
}

// The name of the copy path in use, for the record of a run.
inline const char* copy_path_name() { return "libc"; }
