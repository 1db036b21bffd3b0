// The byte-loop yardstick against the reduction loop: the same final term
// after the same number of steps, for the terms it takes, which reach a single
// symbol with a rule at every head.
#include "byte_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/loop.h"
#include "level_runs.h"

namespace {

// Runs the term through both reducers, each in two buffers of a MiB, and
// checks that they agree.
void expect_same_reduction(const std::string& term) {
    const small_run loop(term, 1 << 20);
    ASSERT_EQ(loop.rec.stop, stop_reason::done) << term;
    std::vector<char> a(1 << 20, '\0'), b(1 << 20, '\0');
    term.copy(a.data(), term.size());
    int64_t steps;
    EXPECT_EQ(std::string(reduz_byte_loop(a.data(), b.data(), &steps)), loop.final_term()) << term;
    EXPECT_EQ(steps, loop.rec.steps) << term;
}

TEST(ByteLoop, AgreesWithTheLoopOnTheFirstTwentyLevels) {
    for (int n = 1; n <= 20; n++) expect_same_reduction(level_text(n));
}

// Between them every rule, unwrappings, and a term that takes no step.
TEST(ByteLoop, AgreesWithTheLoopOnSmallTerms) {
    for (const char* term : {"S(KI)Kab", "SKKa", "CKab", "BKIab", "DKIab", "EKabc", "FKIab",
                             "Y(KK)", "(KI)ab", "K(a)b", "K"})
        expect_same_reduction(term);
}

}  // namespace
