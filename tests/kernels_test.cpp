#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "rewriting/kernels/cpu_features.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/kernels/entries.h"
#include "rewriting/kernels/kernel_set.h"
#include "rewriting/kernels/sized/size_classes.h"

// Names a kernel set in test listings. It is found beside the type, in the
// global namespace.
void PrintTo(const kernel_set* set, std::ostream* out) { *out << set->name; }

namespace {

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

class Kernels : public testing::TestWithParam<const kernel_set*> {};

// Every size up to 300 covers the short path, the whole rounds and every
// tail; the offsets shift source and destination against 32-byte alignment.
// The marker around the destination shows a byte written outside it.
TEST_P(Kernels, CopyEverySmallSizeAtEveryAlignment) {
    const std::string source = random_bytes(400, 1);
    for (size_t n = 0; n <= 300; n++) {
        for (size_t from : {0, 1, 7, 31}) {
            for (size_t to : {0, 3, 17, 32}) {
                std::string buffer(400, '#');
                GetParam()->copy(buffer.data() + 40 + to, source.data() + from, n);
                std::string expected(400, '#');
                expected.replace(40 + to, n, source, from, n);
                ASSERT_EQ(buffer, expected) << "n " << n << " from " << from << " to " << to;
            }
        }
    }
}

// Sizes either side of where any set of the table starts streaming, and one
// far from it, from an unaligned source to an unaligned destination.
TEST_P(Kernels, CopyAroundTheStreamingThresholds) {
    for (const kernel_set* streaming : kernel_sets) {
        const size_t threshold = streaming->streams_from;
        if (threshold == never_streams) continue;
        const std::string source = random_bytes(threshold + 400, 2);
        std::vector<char> buffer(threshold + 512);
        for (size_t n : {threshold - 33, threshold - 1, threshold, threshold + 1, threshold + 129,
                         size_t{1} << 20}) {
            std::fill(buffer.begin(), buffer.end(), '#');
            GetParam()->copy(buffer.data() + 5, source.data() + 3, n);
            ASSERT_EQ(std::memcmp(buffer.data() + 5, source.data() + 3, n), 0) << n;
            ASSERT_EQ(buffer[4], '#');
            ASSERT_EQ(buffer[5 + n], '#') << n;
        }
    }
}

// The sizes either side of every bound between two size classes of the
// sized set, where its copy and move change hands.
std::vector<size_t> around_size_class_bounds() {
    std::vector<size_t> sizes;
#if defined(__x86_64__)
    for (const size_class& c : size_classes)
        if (c.from > 0) sizes.insert(sizes.end(), {c.from - 1, c.from, c.from + 1});
#endif
    return sizes;
}

TEST_P(Kernels, CopyAroundTheSizeClassBounds) {
    const std::vector<size_t> sizes = around_size_class_bounds();
    if (sizes.empty()) GTEST_SKIP() << "no sized set on this architecture";
    const std::string source = random_bytes(sizes.back() + 64, 6);
    std::vector<char> buffer(sizes.back() + 128);
    for (size_t n : sizes) {
        for (auto [from, to] : {std::pair<size_t, size_t>{0, 0}, {0, 5}, {3, 32}, {31, 1}}) {
            std::fill(buffer.begin(), buffer.end(), '#');
            GetParam()->copy(buffer.data() + 8 + to, source.data() + from, n);
            ASSERT_EQ(std::memcmp(buffer.data() + 8 + to, source.data() + from, n), 0)
                << "n " << n << " from " << from << " to " << to;
            ASSERT_EQ(buffer[7 + to], '#') << n;
            ASSERT_EQ(buffer[8 + to + n], '#') << n;
        }
    }
}

// As the unwrapping moves: the group's content one place left from the
// start of the term, the rest two places left from anywhere.
TEST_P(Kernels, MoveLeftAroundTheSizeClassBounds) {
    const std::vector<size_t> sizes = around_size_class_bounds();
    if (sizes.empty()) GTEST_SKIP() << "no sized set on this architecture";
    const std::string original = random_bytes(sizes.back() + 64, 7);
    for (size_t n : sizes) {
        for (auto [to, distance] : {std::pair<size_t, size_t>{0, 1}, {0, 2}, {5, 2}, {32, 2}}) {
            std::string buffer = original;
            GetParam()->move(buffer.data() + to, buffer.data() + to + distance, n);
            std::string expected = original;
            std::memmove(expected.data() + to, expected.data() + to + distance, n);
            ASSERT_TRUE(buffer == expected) << "n " << n << " to " << to << " by " << distance;
        }
    }
}

// The unwrapping moves by one and two; longer distances check that every
// byte is read before a store overwrites it, across rounds and the tail.
TEST_P(Kernels, MoveLeftOverItsOwnSource) {
    const std::string original = random_bytes(600, 3);
    for (size_t n = 0; n <= 300; n++) {
        for (size_t distance : {1, 2, 3, 31, 32, 33, 127, 128, 129, 250}) {
            std::string buffer = original;
            GetParam()->move(buffer.data() + 10, buffer.data() + 10 + distance, n);
            std::string expected = original;
            std::memmove(expected.data() + 10, expected.data() + 10 + distance, n);
            ASSERT_EQ(buffer, expected) << "n " << n << " distance " << distance;
        }
    }
}

TEST_P(Kernels, MoveLeftAMillionBytesByTwo) {
    const std::string original = random_bytes((size_t{1} << 20) + 7, 4);
    std::string buffer = original;
    GetParam()->move(buffer.data(), buffer.data() + 2, original.size() - 2);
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

// Past the ')' that closes the '(' at `open`, counted byte by byte here
// rather than by any kernel set, the portable one included.
int32_t past_the_match(const std::string& term, int32_t open) {
    int depth = 0;
    for (int32_t i = open;; i++) {
        if (term[static_cast<size_t>(i)] == '(') depth++;
        if (term[static_cast<size_t>(i)] == ')' && --depth == 0) return i + 1;
    }
}

// From every '(' of many random terms the scan ends where the byte loop
// does.
TEST_P(Kernels, ScanMatchesTheByteLoopOnRandomTerms) {
    std::mt19937 gen(5);
    for (int k = 0; k < 60; k++) {
        std::string term = random_term(gen, 50 + 100 * static_cast<size_t>(k), k % 2 == 0);
        for (int32_t i = 0; i < static_cast<int32_t>(term.size()); i++) {
            if (term[static_cast<size_t>(i)] != '(') continue;
            const int32_t expected = past_the_match(term, i);
            int32_t pos = i + 1;
            ASSERT_EQ(GetParam()->scan(term.c_str(), &pos, static_cast<int32_t>(term.size())),
                      expected)
                << term << " at " << i;
            ASSERT_EQ(pos, expected);
        }
    }
}

// Nests of every depth around the chunk size put the matching ')' at every
// place in and next to a chunk; the text ends right after it, without a NUL,
// so that a read at or past its length would show under the address
// sanitizer.
TEST_P(Kernels, ScanEndsExactlyAtTheMatchAroundChunkSizes) {
    for (int depth = 1; depth <= 100; depth++) {
        for (const char* inner : {"", "x", "(KI)", "abcdefghijklmnopqrstuvwxyz01234"}) {
            std::string term = std::string(static_cast<size_t>(depth), '(') + inner +
                               std::string(static_cast<size_t>(depth), ')');
            std::vector<char> exact(term.begin(), term.end());
            int32_t pos = 1;
            ASSERT_EQ(GetParam()->scan(exact.data(), &pos, static_cast<int32_t>(exact.size())),
                      static_cast<int32_t>(term.size()))
                << term;
        }
    }
}

// A group scanned, then copied, from `open` + 1 of a text that ends at its
// length, without a NUL, so that a read at or past it shows under the
// address sanitizer: copied into another buffer between markers, and one
// place left in the text itself. Both must end where the byte loop does, and
// the copies write the group's bytes after its '(' and nothing else.
void expect_group_scanned_and_copied(const kernel_set& set, const std::string& term, int32_t open) {
    const int32_t expected = past_the_match(term, open);
    const size_t n = static_cast<size_t>(expected - open - 1);
    std::vector<char> text(term.begin(), term.end());
    const int32_t length = static_cast<int32_t>(term.size());
    int32_t pos = open + 1;
    ASSERT_EQ(set.scan(text.data(), &pos, length), expected) << term << " at " << open;
    ASSERT_EQ(pos, expected);
    std::string buffer(n + 80, '#');
    pos = open + 1;
    ASSERT_EQ(set.copy_group(buffer.data() + 40, text.data(), &pos, length), expected)
        << term << " at " << open;
    ASSERT_EQ(pos, expected);
    std::string copied(n + 80, '#');
    copied.replace(40, n, term, static_cast<size_t>(open) + 1, n);
    ASSERT_EQ(buffer, copied) << term << " at " << open;
    pos = open + 1;
    ASSERT_EQ(set.copy_group(text.data() + open, text.data(), &pos, length), expected);
    std::string moved = term;
    moved.replace(static_cast<size_t>(open), n, term, static_cast<size_t>(open) + 1, n);
    ASSERT_EQ(std::string(text.begin(), text.end()), moved) << term << " at " << open;
}

// From every '(' of many random terms, shallow and deep.
TEST_P(Kernels, ScanAndCopyGroupMatchTheByteLoopOnRandomTerms) {
    std::mt19937 gen(8);
    for (int k = 0; k < 40; k++) {
        const std::string term = random_term(gen, 50 + 150 * static_cast<size_t>(k), k % 2 == 0);
        for (int32_t i = 0; i < static_cast<int32_t>(term.size()); i++)
            if (term[static_cast<size_t>(i)] == '(')
                expect_group_scanned_and_copied(*GetParam(), term, i);
    }
}

// Nests of every depth around the block size, deeper than a byte counts, and
// far deeper, from every offset against a 32-byte block, with up to 40 bytes
// after the group: the matching ')' at every place in a block and next to
// one, the depth falling to 32 and below within a block, and the group
// ending in the last bytes before the NUL, fewer than a block.
TEST_P(Kernels, ScanAndCopyGroupAtBlockEdgesAndDepthLimits) {
    std::vector<int> depths;
    for (int depth = 1; depth <= 70; depth++) depths.push_back(depth);
    depths.insert(depths.end(), {127, 128, 129, 255, 256, 257});
    for (int depth : depths) {
        for (const char* inner : {"", "x", "(KI)", "abcdefghijklmnopqrstuvwxyz01234"}) {
            const std::string group = std::string(static_cast<size_t>(depth), '(') + inner +
                                      std::string(static_cast<size_t>(depth), ')');
            for (size_t before : {1, 2, 31, 32, 33})
                for (size_t after : {0, 1, 5, 31, 32, 40}) {
                    const std::string term =
                        std::string(before, 'K') + group + std::string(after, 'S');
                    expect_group_scanned_and_copied(*GetParam(), term,
                                                    static_cast<int32_t>(before));
                }
        }
    }
    const std::string deep = "K" + std::string(100000, '(') + "x" + std::string(100000, ')') + "y";
    expect_group_scanned_and_copied(*GetParam(), deep, 1);
}

INSTANTIATE_TEST_SUITE_P(Sets, Kernels, testing::ValuesIn(kernel_sets_this_cpu_runs()),
                         [](const auto& info) { return std::string(info.param->name); });

#if defined(__x86_64__)
// The kernel of each run of sizes, the first open below and the last open
// above, "avx2 below 16 KiB, libc from 16 KiB to 1 MiB, avx2 from 1 MiB", or
// the one kernel of every size, for the copy and then for the move.
TEST(SizedKernelSet, NamesTheKernelOfEverySize) {
    if (!sized_kernel_set.runs_here()) GTEST_SKIP() << "this CPU does not run the sized set";
    sized_kernel_set.prepare();
    const std::string size = "[0-9]+ [KM]iB";
    const std::string name = "(avx2|libc)";
    const std::string sizes = name + "( below " + size + "(, " + name + " from " + size + " to " +
                              size + ")*, " + name + " from " + size + ")?";
    const std::string text = sized_kernel_set.kernels();
    EXPECT_TRUE(std::regex_match(text, std::regex("copy: " + sizes + "; move: " + sizes))) << text;
}

// The "cpu family" of /proc/cpuinfo, or -1 where it gives none.
int family_the_system_reads() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("cpu family", 0) != 0) continue;
        const size_t colon = line.find(':');
        return colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
    }
    return -1;
}

// The kernel sets' own reading of the CPU says what the compiler runtime's
// says of the same features, the state the system saves included, and the
// family the system reads, on whatever CPU runs the tests. (Fast short rep
// movsb has no name there.)
TEST(CpuFeatures, AgreeWithTheCompilerRuntimeAndTheSystem) {
    __builtin_cpu_init();
    struct feature_case {
        const char* name;
        bool ours;
        bool runtimes;
    };
    const cpu_features& cpu = this_cpu();
    for (const feature_case& c : {
             feature_case{"intel", cpu.intel, __builtin_cpu_is("intel") != 0},
             feature_case{"amd", cpu.amd, __builtin_cpu_is("amd") != 0},
             feature_case{"popcnt", cpu.popcnt, __builtin_cpu_supports("popcnt") != 0},
             feature_case{"avx2", cpu.avx2, __builtin_cpu_supports("avx2") != 0},
             feature_case{"bmi2", cpu.bmi2, __builtin_cpu_supports("bmi2") != 0},
             feature_case{"avx512", cpu.avx512,
                          __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                              __builtin_cpu_supports("avx512vl")},
         }) {
        EXPECT_EQ(c.ours, c.runtimes) << c.name;
    }
    if (const int family = family_the_system_reads(); family >= 0) {
        EXPECT_EQ(cpu.family, family);
    }
}
#endif

// Stands for a set whose instructions this CPU lacks; its kernels are the
// portable ones, so that only runs_here tells them apart.
const kernel_set& portable = find_kernel_set("portable");
const kernel_set never_here{
    .name = "never",
    .runs_here = [] { return false; },
    .copy = portable.copy,
    .move = portable.move,
    .scan = portable.scan,
    .copy_group = portable.copy_group,
    .streams_from = never_streams,
    .kernels = portable.kernels,
};
const kernel_set* const with_a_set_this_cpu_lacks[] = {&never_here, &portable};

TEST(KernelSets, EachSetIsFoundByItsNameWhenThisCpuRunsIt) {
    for (const kernel_set* set : kernel_sets) {
        const kernel_set& found = find_kernel_set(set->name);
        EXPECT_EQ(&found, set->runs_here() ? set : &unsupported_kernel_set) << set->name;
    }
}

TEST(KernelSets, ANameNoSetRunsGetsTheUnsupportedSet) {
    for (const char* name : {"bogus", "", "Portable", "portable ", "unsupported"})
        EXPECT_EQ(&find_kernel_set(name), &unsupported_kernel_set) << '"' << name << '"';
    EXPECT_EQ(&find_kernel_set("never", with_a_set_this_cpu_lacks), &unsupported_kernel_set);
    EXPECT_EQ(&find_kernel_set("portable", with_a_set_this_cpu_lacks), &portable);
    EXPECT_FALSE(unsupported_kernel_set.runs_here());
}

TEST(KernelSets, TheFastestIsTheFirstThisCpuRuns) {
    EXPECT_EQ(&fastest_kernel_set(with_a_set_this_cpu_lacks), &portable);
    EXPECT_EQ(kernel_sets_this_cpu_runs(with_a_set_this_cpu_lacks),
              std::vector<const kernel_set*>{&portable});
    EXPECT_EQ(&fastest_kernel_set(), kernel_sets_this_cpu_runs().front());
    EXPECT_EQ(kernel_sets.back(), &portable);
}

TEST(KernelSets, AnEmptyForcedNameCountsAsUnset) {
    EXPECT_EQ(&kernel_set_for(""), &fastest_kernel_set());
    EXPECT_EQ(&kernel_set_for("portable"), &portable);
    EXPECT_EQ(&kernel_set_for("bogus"), &unsupported_kernel_set);
}

// A program that ignored kernel_set_refusal would stop at its first step
// rather than run on another set.
TEST(KernelSetsDeathTest, TheUnsupportedSetsKernelsAbort) {
    char bytes[4] = "(a)";
    int32_t pos = 1;
    EXPECT_DEATH(unsupported_kernel_set.copy(bytes, "xy", 2), "");
    EXPECT_DEATH(unsupported_kernel_set.move(bytes, bytes + 1, 2), "");
    EXPECT_DEATH(unsupported_kernel_set.scan(bytes, &pos, 3), "");
}

// Run with REDUZ_KERNEL_SET set (ctest does so for the portable set): the
// set named there is the one whose kernels the steps call.
TEST(ForcedKernelSet, TheNamedSetIsInUseFromTheStart) {
    const char* forced = std::getenv("REDUZ_KERNEL_SET");
    if (forced == nullptr) GTEST_SKIP() << "REDUZ_KERNEL_SET is not set";
    EXPECT_STREQ(kernel_set_in_use->name, forced);
    EXPECT_EQ(kernel_set_in_use, &find_kernel_set(forced));
}

}  // namespace
