// Times the candidates' copies and moves on buffers of its own, laid out as
// the steps lay out theirs, to find the faster one at a size.
#pragma once

#if defined(__x86_64__)

#include <cstddef>
#include <span>
#include <vector>

#include "size_classes.h"

class kernel_timer {
  public:
    // Buffers for sizes up to `largest` bytes.
    explicit kernel_timer(size_t largest);

    // The candidate whose copy of n bytes back and forth between the two
    // buffers, to a destination 5 bytes off alignment as a rule's remainder
    // lands, took the least time.
    const candidate* faster_copy(std::span<const candidate* const> choices, size_t n);

    // The candidate whose move of n bytes two places left, to a destination
    // 5 bytes off alignment as an unwrapping's rest, took the least time.
    const candidate* faster_move(std::span<const candidate* const> choices, size_t n);

  private:
    double time_copy(copy_kernel copy, size_t n);
    double time_move(copy_kernel move, size_t n);

    std::vector<char> first_;
    std::vector<char> second_;
};

#endif
