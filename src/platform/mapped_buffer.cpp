/*
 * Gets aligned address space by mapping too much and trimming both ends, and grows it with mremap.
 * The destructor and grow pass data_ and mapped_bytes_ to the system, so the two must describe the
 * live mapping exactly. Growing may move it, after which earlier pointers from data() are stale.
 */
#include "mapped_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "huge_pages.h"

namespace {

constexpr size_t huge_page = static_cast<size_t>(huge_page_bytes);

size_t round_up(size_t bytes) { return (bytes + huge_page - 1) / huge_page * huge_page; }

}  // namespace

// Maps a huge page more than it needs and gives back what lies before the
// first huge page boundary and after the end.
mapped_buffer::mapped_buffer(int64_t size) : mapped_bytes_(round_up(static_cast<size_t>(size))) {
    const size_t reserved = mapped_bytes_ + huge_page;
    void* start = mmap(nullptr, reserved, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    char* const reserved_start = static_cast<char*>(start);
    // A mapping that starts 1 MiB below a boundary gives back 1 MiB in front and 1 MiB behind; an
    // aligned one gives back 2 MiB behind.
    const size_t before = round_up(reinterpret_cast<uintptr_t>(reserved_start)) -
                          reinterpret_cast<uintptr_t>(reserved_start);
    data_ = reserved_start + before;
    if (before > 0) munmap(reserved_start, before);
    munmap(data_ + mapped_bytes_, huge_page - before);
    ask_for_huge_pages(data_, static_cast<int64_t>(mapped_bytes_));
}

int64_t page_bytes() {
    static const int64_t page = sysconf(_SC_PAGESIZE);
    return page;
}

void mapped_buffer::grow(int64_t size) {
    const size_t page = static_cast<size_t>(page_bytes());
    const size_t bytes = (static_cast<size_t>(size) + page - 1) / page * page;
    if (bytes <= mapped_bytes_) return;
    void* moved = mremap(data_, mapped_bytes_, bytes, MREMAP_MAYMOVE);
    // A failed mremap leaves the old mapping in place, and the fields still describe it.
    if (moved == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(moved);
    mapped_bytes_ = bytes;
    ask_for_huge_pages(data_, static_cast<int64_t>(mapped_bytes_));
}

mapped_buffer::~mapped_buffer() { munmap(data_, mapped_bytes_); }
