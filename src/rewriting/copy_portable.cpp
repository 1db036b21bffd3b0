#include <cstring>

#include "kernels.h"

void copy_portable(char* destino, const char* origem, size_t n) { std::memcpy(destino, origem, n); }

void move_left_portable(char* destino, const char* origem, size_t n) {
    std::memmove(destino, origem, n);
}
