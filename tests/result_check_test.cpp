#include "measure/result_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_steps.h"
#include "level_runs.h"

namespace {

// A run of T(n) on small buffers, as the family's checks see it.
struct level_run : small_run {
    explicit level_run(int n) : small_run(level_text(n), 1 << 16) {}
};

TEST(ResultCheck, ARunOfTheFamilyPassesItsFormulas) {
    for (int n : {1, 2, 3, 20}) EXPECT_EQ(check_level_run(level_run(n).rec, n), "") << n;
}

// Runs of the same term apart: another pair of buffers, and the fast
// engine's, whose final term is another copy of the same text.
TEST(ResultCheck, ARunPassesAgainstAnotherRunOfTheSameTerm) {
    const level_run run(5), again(5);
    ASSERT_NE(run.rec.final_term, again.rec.final_term);
    EXPECT_EQ(check_same_run(run.rec, again.rec), "");
    engine_steps engines;
    ASSERT_EQ(engines.compare(level_text(5), 1 << 16, std::nullopt), "");
    ASSERT_NE(engines.fast_record().final_term, run.rec.final_term);
    EXPECT_EQ(check_same_run(engines.fast_record(), run.rec), "");
    EXPECT_EQ(check_same_run(run.rec, engines.fast_record()), "");
}

// Each alteration of a true record, and the message that must name it.
struct altered_case {
    std::function<void(run_record&)> alter;
    const char* message;
};

TEST(ResultCheck, AnAlteredFigureIsNamedWithWhatItWasAndShouldBe) {
    const altered_case cases[] = {
        {[](run_record& r) { r.steps--; }, "steps was 31, should be 32"},
        {[](run_record& r) { r.unwraps++; }, "unwraps was 15, should be 14"},
        {[](run_record& r) { r.heads[static_cast<unsigned char>('S')] = 1; },
         "steps with the head S was 1, should be 0"},
        {[](run_record& r) { r.peak_length = 188; }, "peak length was 188, should be 189"},
        {[](run_record& r) { r.peak_step = 12; }, "peak step was 12, should be 11"},
        {[](run_record& r) { r.work_bytes += 3; }, "work bytes was 5409, should be 5406"},
        {[](run_record& r) { r.final_term = "S"; }, "final term was \"S\", should be \"K\""},
        {[](run_record& r) { r.stop = stop_reason::max_steps; },
         "stop was \"max-steps\", should be \"done\""},
    };
    const level_run run(3);
    for (const altered_case& c : cases) {
        run_record altered = run.rec;
        c.alter(altered);
        EXPECT_EQ(check_level_run(altered, 3), c.message);
        EXPECT_EQ(check_same_run(altered, run.rec), c.message);
    }
}

TEST(ResultCheck, ADifferentTermOrRefusalIsNamedAgainstTheReference) {
    level_run run(2);
    run_record other = run.rec;
    other.refused_length = 7;
    EXPECT_EQ(check_same_run(other, run.rec), "refused length was 7, should be 0");
    const std::string long_term(50, 'x');
    other = run.rec;
    other.final_term = long_term.c_str();
    other.final_length = 50;
    EXPECT_EQ(check_same_run(other, run.rec), "final term differs from offset 0: was \"" +
                                                  std::string(40, 'x') + "...\", should be \"K\"");
}

// Long terms that differ far in are shown around where they first differ,
// not cut to their first bytes, which are alike.
TEST(ResultCheck, LongTermsAreShownWhereTheyDiffer) {
    const std::string reference = std::string(70, 'a') + "K" + std::string(29, 'b');
    std::string differing = reference;
    differing[70] = 'S';
    level_run run(2);
    run_record was = run.rec, should_be = run.rec;
    was.final_term = differing.c_str();
    was.final_length = 100;
    should_be.final_term = reference.c_str();
    should_be.final_length = 100;
    EXPECT_EQ(check_same_run(was, should_be),
              "final term differs from offset 70: was \"..." + std::string(10, 'a') + "S" +
                  std::string(29, 'b') + "\", should be \"..." + std::string(10, 'a') + "K" +
                  std::string(29, 'b') + "\"");
}

}  // namespace
