#include "platform/machine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>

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

}  // namespace
