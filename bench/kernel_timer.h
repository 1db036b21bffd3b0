// Times a copy or a move kernel on buffers of its own, laid out as the steps
// lay out theirs: the measurement behind the sized set's table of which
// kernel serves which size on each CPU.
#pragma once

#include <cstddef>
#include <vector>

#include "rewriting/kernels/kernel_set.h"

class kernel_timer {
  public:
    // Buffers for sizes up to `largest` bytes.
    explicit kernel_timer(size_t largest);

    // Bytes per second of copies of n bytes back and forth between the two
    // buffers, to a destination 5 bytes off alignment as a rule's remainder
    // lands, enough of them to be long against the clock's resolution.
    double copy_rate(copy_kernel copy, size_t n);

    // Bytes per second of moves of n bytes two places left, to a destination
    // 5 bytes off alignment as an unwrapping's rest.
    double move_rate(copy_kernel move, size_t n);

  private:
    std::vector<char> first_;
    std::vector<char> second_;
};
