// A buffer for a term's text, mapped as it is needed and as large as the
// longest text asked of it: the fast engine's initial and final terms and
// the text an observer asks for.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/mapped_buffer.h"

class text_buffer {
  public:
    // Room for `bytes` bytes at data(), what it held before not kept; null
    // when this process cannot have that much memory (memory_available()
    // tells how much it could, this buffer's own released first:
    // memory_to_be_had within the limit) or the system gives no such mapping.
    char* room(int64_t bytes);

    char* data() const { return buffer_ ? buffer_->data() : nullptr; }

    // The memory that could be had when room() last refused.
    int64_t memory_available() const { return memory_available_; }

    // The most bytes the buffer may take, below the memory available.
    void set_limit(int64_t bytes) { limit_ = bytes; }

  private:
    std::unique_ptr<mapped_buffer> buffer_;
    int64_t size_ = 0;
    int64_t memory_available_ = 0;
    int64_t limit_ = INT64_MAX;
};
