#include "measure/builtin_term.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "engines/loop.h"
#include "level_runs.h"
#include "measure/plan.h"
#include "reference_reducer.h"

namespace {

TEST(BuiltinTerm, TheFirstLevelsAreAsWritten) {
    const std::string prefix = "D(FBI(SII))I(B(FBI(SII))I)";
    EXPECT_EQ(level_text(1), prefix + "(KK)");
    EXPECT_EQ(level_text(2), prefix + "((" + level_text(1) + ")K)");
}

TEST(BuiltinTerm, TheThousandthLevelHasItsByteCounts) {
    std::string term = level_text(builtin_level);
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

class Levels : public testing::TestWithParam<int> {};

// Every figure of the family's formulas, in the tightest buffers they allow:
// the peak and its NUL.
TEST_P(Levels, ReduceToKWithTheFamilysFigures) {
    const int n = GetParam();
    const small_run run(level_text(n), level_peak_length(n) + 1);
    const run_record& rec = run.rec;
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(run.final_term(), "K");
    EXPECT_EQ(rec.initial_length, level_length(n));
    EXPECT_EQ(rec.steps, level_steps(n));
    EXPECT_EQ(rec.unwraps, 5 * n - 1);
    for (char head : std::string("DFBK")) EXPECT_EQ(rec.heads[static_cast<unsigned char>(head)], n);
    EXPECT_EQ(rec.heads[static_cast<unsigned char>('I')], 2 * n);
    for (char head : std::string("SCEY")) EXPECT_EQ(rec.heads[static_cast<unsigned char>(head)], 0);
    EXPECT_EQ(rec.peak_length, level_peak_length(n));
    EXPECT_EQ(rec.peak_step, n == 1 ? 1 : 10 * n - 19);
    EXPECT_EQ(rec.work_bytes, level_work_bytes(n));
}

TEST_P(Levels, ABufferOneByteShortOfThePeakStopsTheRun) {
    const int n = GetParam();
    const small_run run(level_text(n), level_peak_length(n));
    const run_record& rec = run.rec;
    EXPECT_EQ(rec.stop, stop_reason::capacity);
    EXPECT_EQ(rec.refused_length, level_peak_length(n));
}

// The surviving K is the second-last byte; an atom without a rule there
// ends the same run on that atom.
TEST_P(Levels, AnAtomInPlaceOfTheSurvivingKIsTheFinalTerm) {
    const int n = GetParam();
    std::string term = level_text(n);
    term[term.size() - 2] = 'z';
    const small_run run(term, 1 << 20);
    const run_record& rec = run.rec;
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(rec.steps, level_steps(n));
    EXPECT_EQ(run.final_term(), "z");
}

INSTANTIATE_TEST_SUITE_P(Spread, Levels, testing::Values(1, 2, 3, 7, 50, 150));

// T(1000)'s figures are those of the full run.
TEST(Levels, TheFirstTwoRunsFigures) {
    const small_run first(level_text(1), 1 << 20);
    EXPECT_EQ(first.rec.steps, 10);
    EXPECT_EQ(first.rec.peak_length, 37);
    const small_run second(level_text(2), 1 << 20);
    EXPECT_EQ(second.rec.steps, 21);
    EXPECT_EQ(second.rec.peak_length, 99);
}

// T(n) as the manual defines it, written here from the definition.
std::string level_as_defined(int n) {
    const std::string prefix = "D(FBI(SII))I(B(FBI(SII))I)";
    return n == 1 ? prefix + "(KK)" : prefix + "((" + level_as_defined(n - 1) + ")K)";
}

struct family_figures {
    int n;
    int64_t initial_length, steps, unwraps, peak_length, peak_step, work_bytes;
};

std::ostream& operator<<(std::ostream& out, const family_figures& f) {
    return out << "T(" << f.n << ")";
}

// Obtained without the formula functions: by a reduction in Python of T(n)
// written from its definition, on items that keep their lengths and share
// their groups (the nine rules written out there too), summing the length
// before each step and keeping the first step of the longest term. The same
// script's reduction on plain strings gave the same figures for T(1) to
// T(50), and for T(1000) it gives the manual's. T(2539), the largest level
// at the default capacity, is too long a run for a test on strings.
constexpr family_figures pinned_figures[] = {
    {1, 30, 10, 4, 37, 1, 336},
    {2, 61, 21, 9, 99, 1, 1911},
    {3, 92, 32, 14, 189, 11, 5406},
    {50, 1549, 549, 249, 39387, 481, 14900599},
    {2539, 78708, 27928, 12694, 99952825, 25371, 1862255805798},
};

class FamilyFigures : public testing::TestWithParam<family_figures> {};

TEST_P(FamilyFigures, TheFormulasGiveTheNumbersPinnedOutsideThem) {
    const family_figures& f = GetParam();
    EXPECT_EQ(level_length(f.n), f.initial_length);
    EXPECT_EQ(level_steps(f.n), f.steps);
    EXPECT_EQ(level_unwraps(f.n), f.unwraps);
    EXPECT_EQ(level_head_steps(f.n, '('), f.unwraps);
    EXPECT_EQ(level_peak_length(f.n), f.peak_length);
    EXPECT_EQ(level_peak_step(f.n), f.peak_step);
    EXPECT_EQ(level_work_bytes(f.n), f.work_bytes);
}

INSTANTIATE_TEST_SUITE_P(Levels, FamilyFigures, testing::ValuesIn(pinned_figures),
                         [](const testing::TestParamInfo<family_figures>& info) {
                             return "T" + std::to_string(info.param.n);
                         });

class FamilyFiguresOnStrings : public testing::TestWithParam<family_figures> {};

// The reference reducer, which shares no code with the engines or the
// formulas, takes T(n) as defined to K with the pinned figures; and the
// program's T(n) is that term.
TEST_P(FamilyFiguresOnStrings, TheReferenceReducerTakesThem) {
    const family_figures& f = GetParam();
    const std::string term = level_as_defined(f.n);
    EXPECT_EQ(level_text(f.n), term);
    const reference_run run = reference_reduce(term);
    int64_t length = static_cast<int64_t>(term.size()), peak = length, peak_step = 0, work = 0;
    for (size_t step = 0; step < run.terms.size(); step++) {
        work += length;
        length = static_cast<int64_t>(run.terms[step].size());
        if (length > peak) {
            peak = length;
            peak_step = static_cast<int64_t>(step) + 1;
        }
    }
    EXPECT_EQ(run.stop, reference_stop::done);
    EXPECT_EQ(run.final_term(term), "K");
    EXPECT_EQ(static_cast<int64_t>(term.size()), f.initial_length);
    EXPECT_EQ(static_cast<int64_t>(run.terms.size()), f.steps);
    EXPECT_EQ(std::count(run.heads.begin(), run.heads.end(), '('), f.unwraps);
    EXPECT_EQ(peak, f.peak_length);
    EXPECT_EQ(peak_step, f.peak_step);
    EXPECT_EQ(work, f.work_bytes);
}

INSTANTIATE_TEST_SUITE_P(Levels, FamilyFiguresOnStrings,
                         testing::ValuesIn(std::begin(pinned_figures),
                                           std::end(pinned_figures) - 1),
                         [](const testing::TestParamInfo<family_figures>& info) {
                             return "T" + std::to_string(info.param.n);
                         });

struct largest_case {
    int64_t capacity;
    int level;
};

std::ostream& operator<<(std::ostream& out, const largest_case& c) {
    return out << c.capacity << " bytes";
}

class LargestLevel : public testing::TestWithParam<largest_case> {};

// A level fits when its peak and the NUL do.
TEST_P(LargestLevel, IsTheLastWhosePeakFitsWithItsNul) {
    EXPECT_EQ(largest_level(GetParam().capacity), GetParam().level);
}

// T(2540) would peak at 100,031,562 bytes; T(2539) at 99,952,825; T(200000)
// at 620,002,500,012 and T(432930) at 2,905,145,377,587. From there on the
// record's limit holds, whatever the capacity: T(432931)'s work would pass
// 2^63 - 1.
INSTANTIATE_TEST_SUITE_P(
    Capacities, LargestLevel,
    testing::Values(largest_case{37, 0}, largest_case{38, 1}, largest_case{99, 1},
                    largest_case{100, 2}, largest_case{100'000'000, 2539},
                    largest_case{620'002'500'013, 200000}, largest_case{620'002'500'012, 199999},
                    largest_case{2'905'145'377'588, 432930},
                    largest_case{2'905'145'377'587, 432929}, largest_case{INT64_MAX, 432930}));

// The formulas are exact up to the largest level the record counts, where
// int64_t arithmetic would have overflowed: the work by (341n^3 + 834n^2 -
// 164n - 3)/3 and the peak, and the work of the next level passes 2^63 - 1.
TEST(LevelFormulas, ExactUpToTheLargestCountedLevel) {
    EXPECT_EQ(largest_counted_level, 432930);
    EXPECT_EQ(level_work_bytes(432930), 9'223'348'571'764'714'359);
    EXPECT_EQ(level_work_bytes(200000), 909'344'453'322'399'999);
    EXPECT_EQ(level_peak_length(432930), 2'905'145'377'587);
    EXPECT_GT(level_work_bytes_wide(432931), static_cast<wide_figure>(INT64_MAX));
    EXPECT_EQ(static_cast<uint64_t>(level_work_bytes_wide(500000)), 14'208'402'833'305'999'999u);
}

struct whole_run_case {
    const char* name;
    plan_term term;
    std::optional<int64_t> max_steps;
    std::optional<int> whole_level;
};

std::ostream& operator<<(std::ostream& out, const whole_run_case& c) { return out << c.name; }

class WholeLevelRun : public testing::TestWithParam<whole_run_case> {};

TEST_P(WholeLevelRun, IsTheLevelOnlyWhenTheLimitLetsItsRunEnd) {
    const whole_run_case& c = GetParam();
    run_plan plan;
    plan.term = c.term;
    plan.max_steps = c.max_steps;
    EXPECT_EQ(whole_level_of(plan), c.whole_level);
}

// T(3) takes 32 steps.
INSTANTIATE_TEST_SUITE_P(
    Limits, WholeLevelRun,
    testing::Values(whole_run_case{"NoLimit", family_level{3}, std::nullopt, 3},
                    whole_run_case{"LimitAtTheEnd", family_level{3}, 32, 3},
                    whole_run_case{"LimitBeforeTheEnd", family_level{3}, 31, std::nullopt},
                    whole_run_case{"TermOfNoLevel", std::string("SKKa"), std::nullopt,
                                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
