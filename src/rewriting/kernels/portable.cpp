// The kernels for any CPU: libc's copy and move, and the scan and the group
// copy one byte at a time.
#include <cstring>

#include "entries.h"

namespace {

// Being true on every CPU lets fastest_kernel_set end on this last table entry instead of the
// unsupported set.
bool runs_anywhere() { return true; }

void copy_portable(char* destination, const char* source, size_t n) {
    std::memcpy(destination, source, n);
}

void move_left_portable(char* destination, const char* source, size_t n) {
    // The ranges may overlap, which memcpy does not allow.
    std::memmove(destination, source, n);
}

int32_t casa_parenteses_portable(const char* text, int32_t* pos, int32_t) {
    int32_t depth = 1;
    int32_t i = *pos;
    while (depth != 0) {
        char ch = text[i++];
        if (ch == '(') {
            depth++;
        } else if (ch == ')') {
            depth--;
        }
    }
    *pos = i;
    return i;
}

// The scan, then the copy: a move, as the unwrapping's destination lies one
// place below its source.
int32_t copy_group_portable(char* destination, const char* text, int32_t* pos, int32_t length) {
    const int32_t start = *pos;
    const int32_t end = casa_parenteses_portable(text, pos, length);
    std::memmove(destination, text + start, static_cast<size_t>(end - start));
    return end;
}

}  // namespace

constinit const kernel_set portable_kernel_set{
    .name = "portable",
    .runs_here = runs_anywhere,
    .copy = copy_portable,
    .move = move_left_portable,
    .scan = casa_parenteses_portable,
    .copy_group = copy_group_portable,
    .streams_from = never_streams,
    .kernels = [] { return std::string("copy: libc; move: libc"); },
};
