// The copy engine: head steps on one term, alternating two buffers, each
// step writing the whole new term into the other.
#pragma once

#include <cstdint>

#include "run_record.h"

// The largest capacity reduce_term takes, for the reason given below.
constexpr int64_t largest_copy_capacity = int64_t{1} << 30;

// Reduces the term of `length` bytes at the start of `current` until it
// stops, using `other` as the second buffer. Both buffers hold `capacity`
// bytes, and the term must be NUL-terminated, balanced and shorter than
// `capacity`. Capacity is at most 2^30: positions are 32-bit and a step at
// most doubles a term plus a few bytes, so every new length, even one that
// is refused, stays below 2^31. `max_steps` is a limit on the steps, or
// none; `observer` may be null. The final term is left in one of the
// two buffers, named by the record.
run_record reduce_term(char* current, char* other, int32_t capacity, int32_t length,
                       std::optional<int64_t> max_steps, const step_observer* observer);
