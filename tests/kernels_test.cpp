#include "rewriting/kernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "rewriting/copy.h"

namespace {

// One copy path's kernels, as the tests call them directly.
struct kernel_set {
    const char* name;
    copy_kernel copy;
    copy_kernel move;
    scan_kernel scan;
};

std::ostream& operator<<(std::ostream& out, const kernel_set& k) { return out << k.name; }

// The kernel sets this CPU can run.
std::vector<kernel_set> runnable_sets() {
    std::vector<kernel_set> sets{
        {"portable", copy_portable, move_left_portable, casa_parenteses_portable}};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        sets.push_back({"avx2", copy_avx2, move_left_avx2, casa_parenteses_avx2});
#endif
    return sets;
}

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

class Kernels : public testing::TestWithParam<kernel_set> {};

// Every size up to 300 covers the short path, the whole rounds and every
// tail; the offsets shift source and destination against 32-byte alignment.
// The marker around the destination shows a byte written outside it.
TEST_P(Kernels, CopyEverySmallSizeAtEveryAlignment) {
    const std::string source = random_bytes(400, 1);
    for (size_t n = 0; n <= 300; n++) {
        for (size_t from : {0, 1, 7, 31}) {
            for (size_t to : {0, 3, 17, 32}) {
                std::string buffer(400, '#');
                GetParam().copy(buffer.data() + 40 + to, source.data() + from, n);
                std::string expected(400, '#');
                expected.replace(40 + to, n, source, from, n);
                ASSERT_EQ(buffer, expected) << "n " << n << " from " << from << " to " << to;
            }
        }
    }
}

// Sizes either side of the streaming threshold, and one far from it, from
// an unaligned source to an unaligned destination.
TEST_P(Kernels, CopyAroundTheStreamingThreshold) {
#if defined(__x86_64__)
    const size_t threshold = stream_threshold;
#else
    const size_t threshold = size_t{12} << 20;
#endif
    const std::string source = random_bytes(threshold + 400, 2);
    std::vector<char> buffer(threshold + 512);
    for (size_t n : {threshold - 33, threshold - 1, threshold, threshold + 1, threshold + 129,
                     size_t{1} << 20}) {
        std::fill(buffer.begin(), buffer.end(), '#');
        GetParam().copy(buffer.data() + 5, source.data() + 3, n);
        ASSERT_EQ(std::memcmp(buffer.data() + 5, source.data() + 3, n), 0) << n;
        ASSERT_EQ(buffer[4], '#');
        ASSERT_EQ(buffer[5 + n], '#') << n;
    }
}

// The unwrapping moves by one and two; longer distances check that every
// byte is read before a store overwrites it, across rounds and the tail.
TEST_P(Kernels, MoveLeftOverItsOwnSource) {
    const std::string original = random_bytes(600, 3);
    for (size_t n = 0; n <= 300; n++) {
        for (size_t distance : {1, 2, 3, 31, 32, 33, 127, 128, 129, 250}) {
            std::string buffer = original;
            GetParam().move(buffer.data() + 10, buffer.data() + 10 + distance, n);
            std::string expected = original;
            std::memmove(expected.data() + 10, expected.data() + 10 + distance, n);
            ASSERT_EQ(buffer, expected) << "n " << n << " distance " << distance;
        }
    }
}

TEST_P(Kernels, MoveLeftAMillionBytesByTwo) {
    const std::string original = random_bytes((size_t{1} << 20) + 7, 4);
    std::string buffer = original;
    GetParam().move(buffer.data(), buffer.data() + 2, original.size() - 2);
    EXPECT_EQ(buffer.substr(0, original.size() - 2), original.substr(2));
    EXPECT_EQ(buffer.substr(original.size() - 2), original.substr(original.size() - 2));
}

// A random balanced term of about n bytes: atoms and groups, nested deeper
// where `deep` is set, so that long stretches stay above the chunk size.
std::string random_term(std::mt19937& gen, size_t n, bool deep) {
    std::string t = "K";
    int depth = 0;
    std::uniform_int_distribution<int> pick(0, 9);
    while (t.size() + static_cast<size_t>(depth) < n) {
        int r = pick(gen);
        bool open = deep ? r < 5 : r < 3;
        bool close = deep ? r == 9 : r < 6;
        if (open) {
            t += '(';
            depth++;
        } else if (close && depth > 0) {
            t += ')';
            depth--;
        } else {
            t += "KSIBCDEFY"[r];
        }
    }
    return t + std::string(static_cast<size_t>(depth), ')');
}

// From every '(' of many random terms the scan ends where the byte loop
// does.
TEST_P(Kernels, ScanMatchesTheByteLoopOnRandomTerms) {
    std::mt19937 gen(5);
    for (int k = 0; k < 60; k++) {
        std::string term = random_term(gen, 50 + 100 * static_cast<size_t>(k), k % 2 == 0);
        for (int32_t i = 0; i < static_cast<int32_t>(term.size()); i++) {
            if (term[static_cast<size_t>(i)] != '(') continue;
            int32_t expected = i + 1, pos = i + 1;
            casa_parenteses_portable(term.c_str(), &expected);
            ASSERT_EQ(GetParam().scan(term.c_str(), &pos), expected) << term << " at " << i;
            ASSERT_EQ(pos, expected);
        }
    }
}

// Nests of every depth around the chunk size put the matching ')' at every
// place in and next to a chunk; the string ends right after it, so a read
// past the group would show under the address sanitizer.
TEST_P(Kernels, ScanEndsExactlyAtTheMatchAroundChunkSizes) {
    for (int depth = 1; depth <= 100; depth++) {
        for (const char* inner : {"", "x", "(KI)", "abcdefghijklmnopqrstuvwxyz01234"}) {
            std::string term = std::string(static_cast<size_t>(depth), '(') + inner +
                               std::string(static_cast<size_t>(depth), ')');
            std::vector<char> exact(term.begin(), term.end());
            int32_t pos = 1;
            ASSERT_EQ(GetParam().scan(exact.data(), &pos), static_cast<int32_t>(term.size()))
                << term;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Kernels, testing::ValuesIn(runnable_sets()),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts the path in use at start-up back after a test that changes it.
class CopyPath : public testing::Test {
  protected:
    std::string at_start = copy_path_name();
    void TearDown() override { choose_copy_path(at_start.c_str()); }
};

TEST_F(CopyPath, PortableCanBeChosenAndItsKernelsRun) {
    ASSERT_TRUE(choose_copy_path("portable"));
    EXPECT_STREQ(copy_path_name(), "portable");
    EXPECT_EQ(copy_chosen, copy_portable);
    EXPECT_EQ(move_chosen, move_left_portable);
    EXPECT_EQ(scan_chosen, casa_parenteses_portable);
}

TEST_F(CopyPath, AnUnknownNameChangesNothing) {
    const char* before = copy_path_name();
    copy_kernel copy_before = copy_chosen;
    EXPECT_FALSE(choose_copy_path("sse9"));
    EXPECT_STREQ(copy_path_name(), before);
    EXPECT_EQ(copy_chosen, copy_before);
}

TEST_F(CopyPath, TheFastestIsTheLastRunnableSet) {
    ASSERT_TRUE(choose_copy_path(nullptr));
    const kernel_set fastest = runnable_sets().back();
    EXPECT_STREQ(copy_path_name(), fastest.name);
    EXPECT_EQ(copy_chosen, fastest.copy);
    EXPECT_EQ(move_chosen, fastest.move);
    EXPECT_EQ(scan_chosen, fastest.scan);
}

// Run with REDUZ_COPY_PATH set (ctest does so for the portable path): the
// path named there is the one whose kernels the steps call.
TEST(ForcedCopyPath, TheNamedPathIsInUseFromTheStart) {
    const char* forced = std::getenv("REDUZ_COPY_PATH");
    if (forced == nullptr) GTEST_SKIP() << "REDUZ_COPY_PATH is not set";
    EXPECT_STREQ(copy_path_name(), forced);
    for (const kernel_set& k : runnable_sets()) {
        if (std::strcmp(k.name, forced) != 0) continue;
        EXPECT_EQ(copy_chosen, k.copy);
        EXPECT_EQ(move_chosen, k.move);
        EXPECT_EQ(scan_chosen, k.scan);
    }
}

}  // namespace
