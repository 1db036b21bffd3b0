// A buffer of anonymous memory reserved as address space: 2 MiB-aligned, with
// huge pages asked for, and committed only as it is touched, so that a large
// buffer costs nothing until it is used. Unmapped with the object.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of the system's page, the unit of what it maps and counts, in
// which a buffer grows.
int64_t page_bytes();

class mapped_buffer {
  public:
    // Throws std::bad_alloc when the system gives no such mapping.
    explicit mapped_buffer(int64_t size);
    ~mapped_buffer();
    mapped_buffer(const mapped_buffer&) = delete;
    mapped_buffer& operator=(const mapped_buffer&) = delete;

    char* data() const { return data_; }

    // Grows the buffer to `size` bytes rounded up to whole pages
    // (page_bytes), keeping its bytes, which the system moves without
    // copying them; throws std::bad_alloc when it cannot.
    void grow(int64_t size);

  private:
    char* data_;
    std::size_t mapped_bytes_;  // the size rounded up to whole huge pages, or pages once grown
};
