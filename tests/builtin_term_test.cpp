#include "driver/builtin_term.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/loop.h"

namespace {

std::string nivel(int n) {
    std::string term(static_cast<size_t>(level_length(n)) + 1, '?');
    term.resize(static_cast<size_t>(write_level(term.data(), n)));
    return term;
}

TEST(BuiltinTerm, TheFirstLevelsAreAsWritten) {
    const std::string prefix = "D(FBI(SII))I(B(FBI(SII))I)";
    EXPECT_EQ(nivel(1), prefix + "(KK)");
    EXPECT_EQ(nivel(2), prefix + "((" + nivel(1) + ")K)");
}

TEST(BuiltinTerm, TheThousandthLevelHasItsByteCounts) {
    std::string term = nivel(builtin_level);
    ASSERT_EQ(term.size(), 30999u);
    EXPECT_EQ(std::count(term.begin(), term.end(), '('), 6999);
    EXPECT_EQ(std::count(term.begin(), term.end(), ')'), 6999);
    EXPECT_EQ(std::count(term.begin(), term.end(), 'B'), 3000);
    EXPECT_EQ(std::count(term.begin(), term.end(), 'D'), 1000);
    EXPECT_EQ(std::count(term.begin(), term.end(), 'F'), 2000);
    EXPECT_EQ(std::count(term.begin(), term.end(), 'I'), 8000);
    EXPECT_EQ(std::count(term.begin(), term.end(), 'K'), 1001);
    EXPECT_EQ(std::count(term.begin(), term.end(), 'S'), 2000);
}

// Runs a term in two buffers big enough for any level tested here.
run_record run(const std::string& term, std::vector<char>& a, std::vector<char>& b) {
    std::fill(a.begin(), a.end(), '\0');
    std::copy(term.begin(), term.end(), a.begin());
    return reduce_term(a.data(), b.data(), static_cast<int32_t>(a.size()),
                       static_cast<int32_t>(term.size()), no_step_limit, nullptr);
}

class Levels : public testing::TestWithParam<int> {
  protected:
    std::vector<char> a = std::vector<char>(1 << 20), b = std::vector<char>(1 << 20);
};

TEST_P(Levels, ReduceToKWithTheFamilysCounts) {
    const int n = GetParam();
    run_record rec = run(nivel(n), a, b);
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(std::string(rec.final_term, rec.final_length), "K");
    EXPECT_EQ(rec.steps, 11 * n - 1);
    EXPECT_EQ(rec.unwraps, 5 * n - 1);
    for (char head : std::string("DFBK")) EXPECT_EQ(rec.heads[static_cast<unsigned char>(head)], n);
    EXPECT_EQ(rec.heads['I'], 2 * n);
    for (char head : std::string("SCEY")) EXPECT_EQ(rec.heads[static_cast<unsigned char>(head)], 0);
    if (n >= 2) {
        EXPECT_EQ(rec.peak_length, level_peak_length(n));
        EXPECT_EQ(rec.peak_step, 10 * n - 19);
    }
}

// The surviving K is the second-last byte; an atom without a rule there
// ends the same run on that atom.
TEST_P(Levels, AnAtomInPlaceOfTheSurvivingKIsTheFinalTerm) {
    const int n = GetParam();
    std::string term = nivel(n);
    term[term.size() - 2] = 'z';
    run_record rec = run(term, a, b);
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(rec.steps, 11 * n - 1);
    EXPECT_EQ(std::string(rec.final_term, rec.final_length), "z");
}

INSTANTIATE_TEST_SUITE_P(Spread, Levels, testing::Values(1, 2, 3, 7, 50, 150));

TEST(Levels, TheSmallLevelsPeaks) {
    std::vector<char> a(1024), b(1024);
    EXPECT_EQ(run(nivel(1), a, b).peak_length, 37);
    EXPECT_EQ(run(nivel(2), a, b).peak_length, 99);
    EXPECT_EQ(run(nivel(2), a, b).steps, 21);
}

}  // namespace
