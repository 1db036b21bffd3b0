/*
 * Asks the kernel for huge pages behind a memory range and, once the range has been used, reads
 * the process's own smaps to tell whether any came.
 */
#include "huge_pages.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void ask_for_huge_pages([[maybe_unused]] char* start, [[maybe_unused]] int64_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The request is only advice: its result is dropped, and a refusal leaves ordinary pages.
    madvise(start, static_cast<size_t>(size), MADV_HUGEPAGE);
#endif
}

// In /proc/self/smaps each mapping starts with a line "start-end perms ...",
// and its "AnonHugePages: N kB" line follows a few lines later.
bool on_huge_pages(const char* start, int64_t size) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(start);
    const uintptr_t last = first + static_cast<uintptr_t>(size);
    std::ifstream smaps("/proc/self/smaps");
    bool overlapping = false;
    int64_t huge_kb = 0;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t mapping_start, mapping_end;
        int64_t kb;
        // Only a mapping's first line gives two hex numbers joined by '-'. "AnonHugePages" also
        // starts with a hex digit, but the scan stops at its 'n' with one number, so the line
        // reaches the branch below.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &mapping_start, &mapping_end) ==
            2) {
            overlapping = mapping_start < last && first < mapping_end;
        } else if (overlapping && std::sscanf(line.c_str(), "AnonHugePages: %" SCNd64, &kb) == 1) {
            huge_kb += kb;
        }
    }
    return huge_kb > 0;
}
