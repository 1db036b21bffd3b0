#include "engines/loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "level_runs.h"

namespace {

struct loop_case {
    const char* term;
    const char* final_term;
    int64_t steps;
    int64_t unwraps;
    stop_reason stop;
};

// Names the case by its term in test listings.
std::ostream& operator<<(std::ostream& out, const loop_case& c) {
    return out << '"' << c.term << '"';
}

class Loop : public testing::TestWithParam<loop_case> {};

TEST_P(Loop, ReducesAtTheHeadUntilItStops) {
    const loop_case& c = GetParam();
    small_run run(c.term);
    EXPECT_EQ(run.final_term(), c.final_term);
    EXPECT_EQ(run.rec.steps, c.steps);
    EXPECT_EQ(run.rec.unwraps, c.unwraps);
    EXPECT_EQ(run.rec.stop, c.stop);
    EXPECT_EQ(run.rec.final_term[run.rec.final_length], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Terms, Loop,
    testing::Values(loop_case{"K", "K", 0, 0, stop_reason::done},
                    loop_case{"", "", 0, 0, stop_reason::done},
                    loop_case{"SKKa", "a", 2, 0, stop_reason::done},
                    loop_case{"KIab", "b", 2, 0, stop_reason::done},
                    loop_case{"CKab", "b", 2, 0, stop_reason::done},
                    loop_case{"S(KI)Kab", "a", 6, 2, stop_reason::done},
                    loop_case{"(KI)ab", "b", 3, 1, stop_reason::done},
                    loop_case{"K(a)b", "a", 2, 1, stop_reason::done},
                    loop_case{"D(FBI(SII))I(B(FBI(SII))I)(KK)", "K", 10, 4, stop_reason::done},
                    loop_case{"K()a", "", 2, 1, stop_reason::done},
                    loop_case{"xy", "xy", 0, 0, stop_reason::no_rule},
                    loop_case{"Kxyz", "xz", 1, 0, stop_reason::no_rule},
                    loop_case{"Ka", "Ka", 0, 0, stop_reason::missing_items},
                    loop_case{"I(SKa)", "SKa", 2, 1, stop_reason::missing_items},
                    loop_case{"\x80y", "\x80y", 0, 0, stop_reason::no_rule}));

TEST(Loop, TheSixStepsOfSKIKab) {
    small_run run("S(KI)Kab", 256, std::nullopt, step_terms::kept);
    EXPECT_EQ(run.terms,
              (std::vector<std::string>{"(KI)a(Ka)b", "KIa(Ka)b", "I(Ka)b", "(Ka)b", "Kab", "a"}));
}

TEST(Loop, KeepsARecordOfTheRun) {
    small_run run("S(KI)Kab");
    const run_record& rec = run.rec;
    EXPECT_EQ(rec.heads[static_cast<unsigned char>('S')], 1);
    EXPECT_EQ(rec.heads[static_cast<unsigned char>('K')], 2);
    EXPECT_EQ(rec.heads[static_cast<unsigned char>('I')], 1);
    EXPECT_EQ(rec.heads[static_cast<unsigned char>('(')], 2);
    EXPECT_EQ(rec.initial_length, 8);
    EXPECT_EQ(rec.peak_length, 10);
    EXPECT_EQ(rec.peak_step, 1);
    EXPECT_EQ(rec.final_length, 1);
    EXPECT_EQ(rec.work_bytes, 8 + 10 + 8 + 6 + 5 + 3);
}

TEST(Loop, APeakThatIsTheInitialTermStandsAtStepZero) {
    small_run run("KIab");
    EXPECT_EQ(run.rec.peak_length, 4);
    EXPECT_EQ(run.rec.peak_step, 0);
}

// YI cycles: Y I gives I(YI), then YI again.
TEST(Loop, StopsAtTheStepLimitWithTheTermAsItStands) {
    small_run run("YI", 256, 5);
    EXPECT_EQ(run.rec.stop, stop_reason::max_steps);
    EXPECT_EQ(run.rec.steps, 5);
    EXPECT_EQ(run.final_term(), "(YI)");
}

// At the limit a term that could not step anyway stops for its own reason.
TEST(Loop, TheStepLimitComesAfterTheOtherStops) {
    EXPECT_EQ(small_run("K", 256, 0).rec.stop, stop_reason::done);
    EXPECT_EQ(small_run("xy", 256, 0).rec.stop, stop_reason::no_rule);
    EXPECT_EQ(small_run("Ka", 256, 0).rec.stop, stop_reason::missing_items);
    EXPECT_EQ(small_run("Kab", 256, 0).rec.stop, stop_reason::max_steps);
    EXPECT_EQ(small_run("(a)b", 256, 0).rec.stop, stop_reason::max_steps);
    EXPECT_EQ(small_run("Kab", 256, 1).rec.stop, stop_reason::done);
}

// SII(SII) grows without end; the step that would overrun stops the run with
// the last term that fitted intact.
TEST(Loop, StopsBeforeAResultThatWouldNotFit) {
    small_run run("SII(SII)", 64, std::nullopt, step_terms::kept);
    EXPECT_EQ(run.rec.stop, stop_reason::capacity);
    // Each round adds an I around the last SII; a reduction of the rules on
    // plain strings, outside the project, gives the last term that fits with
    // its NUL after step 99, and 68 bytes for step 100's.
    EXPECT_EQ(run.rec.steps, 99);
    EXPECT_EQ(run.final_term(), "SII(I(I(I(I(I(I(I(I(I(SII))))))))))");
    EXPECT_EQ(run.final_term(), run.terms.back());
    EXPECT_EQ(run.rec.refused_length, 68);
}

}  // namespace
