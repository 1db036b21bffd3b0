/*
 * Hands separate buffers to memcpy and ranges that may overlap to memmove.
 */
#include <cstring>

#include "kernels.h"

void copy_portable(char* destination, const char* source, size_t n) { std::memcpy(destination, source, n); }

void move_left_portable(char* destination, const char* source, size_t n) {
    std::memmove(destination, source, n);
}
