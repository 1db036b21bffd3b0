// The reducer transcribed straightforwardly, one byte at a time: every copy
// and move is a byte loop that runs to the NUL, and no length is kept. It is
// the yardstick the built-in run is compared with.
#pragma once

#include <cstdint>

// Reduces the NUL-terminated term in `current` until its byte 1 is the NUL,
// using `other` as the second buffer; the term must reach a single symbol
// with a rule at every head. Returns the buffer that holds the final term and
// stores the number of steps.
char* reduz_byte_loop(char* current, char* other, int64_t* steps);

// One step of the term in `current`, whose head is a group or a letter with a
// rule and its items: returns the buffer that holds the term after it,
// `current` or `other`.
char* byte_loop_step(char* current, char* other);
