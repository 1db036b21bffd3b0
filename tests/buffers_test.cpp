#include "engines/buffers.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engines/term_buffers.h"
#include "platform/huge_pages.h"
#include "platform/machine.h"

namespace {

// The kernel's setting for transparent huge pages, such as
// "always [madvise] never".
std::string huge_page_setting() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(file, setting);
    return setting;
}

bool huge_pages_granted() {
    const std::string setting = huge_page_setting();
    return setting.find("[madvise]") != std::string::npos ||
           setting.find("[always]") != std::string::npos;
}

// Readied before their first touch, the buffers get huge pages wherever the
// kernel grants them on request; a zero from /proc/self/smaps would mean the
// request or the reading is wrong.
TEST(Buffers, GetHugePagesWhenTheKernelGrantsThem) {
    if (!huge_pages_granted()) GTEST_SKIP() << "transparent huge pages are off";
    prepare_buffers();
    for (int32_t i = 0; i < (8 << 20); i += 4096) {
        entrada[i] = 'x';
        saida[i] = 'y';
    }
    EXPECT_TRUE(buffers_on_huge_pages());
}

TEST(TermBuffers, TheDefaultCapacityIsTheBenchmarksOwnPairUnlessMappedOnesAreAsked) {
    const term_buffers buffers(buffer_capacity, 2);
    EXPECT_EQ(buffers[0], entrada);
    EXPECT_EQ(buffers[1], saida);
    const term_buffers own(buffer_capacity, 2, buffer_home::mapped);
    for (int i = 0; i < 2; i++) {
        EXPECT_NE(own[i], entrada);
        EXPECT_NE(own[i], saida);
    }
}

// Another capacity maps buffers of its own: apart, on huge page boundaries,
// writable to their last byte, with huge pages once touched, and gone with
// the object.
TEST(TermBuffers, AnotherCapacityIsMappedForTheRunAndReleased) {
    constexpr int64_t capacity = (int64_t{3} << 20) + 5;
    char* first;
    {
        term_buffers buffers(capacity, 2);
        first = buffers[0];
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffers[i]) % huge_page_bytes, 0u);
            buffers[i][0] = 'a';
            buffers[i][capacity - 1] = 'z';
        }
        EXPECT_GE(buffers[0] > buffers[1] ? buffers[0] - buffers[1] : buffers[1] - buffers[0],
                  capacity);
        if (huge_pages_granted()) {
            EXPECT_TRUE(on_huge_pages(buffers.ranges()));
        }
    }
    unsigned char resident;
    EXPECT_EQ(mincore(first, 4096, &resident), -1);
    EXPECT_EQ(errno, ENOMEM);  // no longer mapped
}

// Reserved, not committed: the whole physical memory can be mapped and used
// at its ends, and only the pages of those ends (a huge page each at most)
// are then resident.
TEST(TermBuffers, ABufferAsLargeAsTheMemoryCostsOnlyWhatIsTouched) {
    const int64_t capacity = this_machine().physical_memory_bytes();
    term_buffers buffers(capacity, 1);
    buffers[0][0] = 'a';
    buffers[0][capacity - 1] = 'z';
    EXPECT_EQ(buffers[0][capacity - 1], 'z');
    const int64_t page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(static_cast<size_t>((capacity + page - 1) / page));
    ASSERT_EQ(mincore(buffers[0], static_cast<size_t>(capacity), resident.data()), 0);
    const int64_t resident_bytes = page * std::count_if(resident.begin(), resident.end(),
                                                        [](unsigned char r) { return r & 1; });
    EXPECT_GE(resident_bytes, 2 * page);
    EXPECT_LE(resident_bytes, 2 * huge_page_bytes);
}

}  // namespace
