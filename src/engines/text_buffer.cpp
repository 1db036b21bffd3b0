#include "text_buffer.h"

#include <algorithm>
#include <new>

#include "platform/machine.h"

// A buffer at least twice as large as the one before, when the memory allows,
// so that texts that grow step by step are mapped a few times only. The one
// before goes first, and the memory that can be had is read without it.
char* text_buffer::room(int64_t bytes) {
    if (bytes <= size_) return data();
    const int64_t before = size_;
    buffer_.reset();
    size_ = 0;
    const int64_t available = this_machine().memory_to_be_had(limit_);
    if (bytes > available) {
        memory_available_ = available;
        return nullptr;
    }
    const int64_t size =
        std::min(std::max(bytes, before > available / 2 ? 0 : 2 * before), available);
    try {
        buffer_ = std::make_unique<mapped_buffer>(size);
    } catch (const std::bad_alloc&) {
        memory_available_ = available;
        return nullptr;
    }
    size_ = size;
    return data();
}
