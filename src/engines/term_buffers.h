// The buffers that one run holds its terms in: one or two, of the same
// capacity. At buffer_capacity, unless mapped ones are asked for, they are
// the benchmark's own, entrada and saida; otherwise they are mapped for the
// run and unmapped with this object.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/mapped_buffer.h"

enum class buffer_home {
    process,  // entrada and saida at their capacity, mapped at any other
    mapped,   // mapped at every capacity: for runs at once, each on buffers of its own
};

class term_buffers {
  public:
    // count is 1 or 2. Throws std::bad_alloc when a buffer cannot be mapped.
    term_buffers(int64_t capacity, int count, buffer_home home = buffer_home::process);

    // Buffer 0 holds the initial term.
    char* operator[](int index) const { return buffers_[index]; }

    // Every buffer, in order.
    std::span<char* const> all() const { return {buffers_, static_cast<size_t>(count_)}; }

    // Where the buffers are, for on_huge_pages (pages come with the first
    // touch).
    std::vector<memory_range> ranges() const;

  private:
    int64_t capacity_;
    int count_;
    std::optional<mapped_buffer> mapped_[2];
    char* buffers_[2] = {};
};
