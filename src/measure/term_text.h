// The bytes of a term given as text, never changed once made: the copies of
// a plan share them, and the fast engine reads its initial term from them
// where they are, so that a large term is held once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/mapped_buffer.h"

class term_text {
  public:
    term_text() = default;
    // The bytes of a string, which it takes over.
    term_text(std::string bytes);
    // The first `length` bytes of a buffer they were read into.
    term_text(std::unique_ptr<mapped_buffer> buffer, int64_t length);
    // The first `length` bytes of `text`, shared with it.
    term_text(const term_text& text, int64_t length)
        : bytes_(text.bytes_), length_(static_cast<size_t>(length)) {}

    std::string_view view() const { return {bytes_.get(), length_}; }
    int64_t size() const { return static_cast<int64_t>(length_); }

  private:
    std::shared_ptr<const char> bytes_;
    size_t length_ = 0;
};
