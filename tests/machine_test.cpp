#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/mapped_buffer.h"

namespace {

// Each level of cache is larger than the one before it, wherever the system
// names them.
TEST(Machine, CachesGrowFromLevelToLevel) {
    const cache_sizes caches = read_cache_sizes();
    if (caches.l1d == 0) GTEST_SKIP() << "the system names no caches";
    EXPECT_GE(caches.l1d, 4096);
    if (caches.l2 > 0) {
        EXPECT_GT(caches.l2, caches.l1d);
    }
    if (caches.l3 > 0) {
        EXPECT_GT(caches.l3, caches.l2);
    }
}

TEST(Machine, MemoryAndCpusArePlausible) {
    EXPECT_GT(this_machine().physical_memory_bytes(), int64_t{1} << 27);
    EXPECT_GT(available_memory_bytes(), 0);
    EXPECT_LE(available_memory_bytes(), this_machine().physical_memory_bytes());
    EXPECT_GE(this_machine().cpus_available().size(), 1u);
}

TEST(Machine, NamesTheHugePageModeTheKernelAndTheCompiler) {
    const std::string thp = transparent_huge_pages();
    EXPECT_TRUE(thp == "always" || thp == "madvise" || thp == "never" || thp == "unknown") << thp;
    EXPECT_NE(kernel_release().find(' '), std::string::npos) << kernel_release();
    // The build's flags follow the compiler's name and version; -Wall is in
    // every build's.
    const std::string compiler = compiler_description();
    EXPECT_TRUE(compiler.rfind("gcc ", 0) == 0 || compiler.rfind("clang ", 0) == 0) << compiler;
    EXPECT_NE(compiler.find(", "), std::string::npos) << compiler;
    EXPECT_NE(compiler.find("-Wall"), std::string::npos) << compiler;
}

// The build's flags name one optimization level at most, as the compiler
// got them: not CMake's Release level followed by the project's own.
TEST(Machine, TheCompilerFlagsGiveOneOptimizationLevel) {
    const std::string compiler = compiler_description();
    const std::regex level("(^| )-O[0-9gsz]?(?= |$)");
    const std::sregex_iterator levels(compiler.begin(), compiler.end(), level);
    EXPECT_LE(std::distance(levels, std::sregex_iterator()), 1) << compiler;
}

// Every range must have huge pages for the answer to be yes: of two buffers
// asked for them, the one touched has them where the system grants them on
// request, the one untouched has no pages at all.
TEST(Machine, HugePagesAreThoseOfEveryRange) {
    constexpr int64_t size = int64_t{4} << 20;
    const mapped_buffer touched(size);
    const mapped_buffer untouched(size);
    std::memset(touched.data(), 1, size);
    const std::string mode = transparent_huge_pages();
    const bool granted = mode == "always" || mode == "madvise";
    const memory_range a{touched.data(), size};
    const memory_range b{untouched.data(), size};
    struct ranges_case {
        std::vector<memory_range> ranges;
        bool huge_pages;
    };
    for (const ranges_case& c :
         {ranges_case{{}, false}, ranges_case{{a}, granted}, ranges_case{{b}, false},
          ranges_case{{a, b}, false}, ranges_case{{b, a}, false}, ranges_case{{a, a}, granted}}) {
        EXPECT_EQ(on_huge_pages(c.ranges), c.huge_pages) << c.ranges.size() << " ranges";
    }
}

}  // namespace
