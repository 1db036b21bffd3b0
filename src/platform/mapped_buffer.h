// A buffer of anonymous memory reserved as address space: 2 MiB-aligned, with
// huge pages asked for, and committed only as it is touched, so that a large
// buffer costs nothing until it is used. Unmapped with the object.
#pragma once

#include <cstddef>
#include <cstdint>

class mapped_buffer {
  public:
    // Throws std::bad_alloc when the system gives no such mapping.
    explicit mapped_buffer(int64_t size);
    ~mapped_buffer();
    mapped_buffer(const mapped_buffer&) = delete;
    mapped_buffer& operator=(const mapped_buffer&) = delete;

    char* data() const { return data_; }

  private:
    char* data_;
    std::size_t mapped_bytes_;  // the size rounded up to whole huge pages
};
