#include "driver/buffers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The kernel's setting for transparent huge pages, such as
// "always [madvise] never".
std::string huge_page_setting() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(file, setting);
    return setting;
}

// Readied before their first touch, the buffers get huge pages wherever the
// kernel grants them on request; a zero from /proc/self/smaps would mean the
// request or the reading is wrong.
TEST(Buffers, GetHugePagesWhenTheKernelGrantsThem) {
    std::string setting = huge_page_setting();
    if (setting.find("[madvise]") == std::string::npos &&
        setting.find("[always]") == std::string::npos)
        GTEST_SKIP() << "transparent huge pages are off: " << setting;
    prepare_buffers();
    for (int32_t i = 0; i < (8 << 20); i += 4096) {
        entrada[i] = 'x';
        saida[i] = 'y';
    }
    EXPECT_TRUE(buffers_on_huge_pages());
}

}  // namespace
