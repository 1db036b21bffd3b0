/*
 * Passes the kernel a huge page hint, or does nothing where MADV_HUGEPAGE is undefined.
 */
#include "huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

void ask_for_huge_pages([[maybe_unused]] char* start, [[maybe_unused]] int64_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(start, static_cast<size_t>(size), MADV_HUGEPAGE);
#endif
}
