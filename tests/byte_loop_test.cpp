// The byte-loop yardstick against the reduction loop: the same final term
// after the same number of steps, for the terms it takes, which reach a single
// symbol with a rule at every head.
#include "byte_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/builtin_term.h"
#include "driver/loop.h"

namespace {

// Runs the term through both reducers, each in two buffers of a MiB, and
// checks that they agree.
void expect_same_reduction(const std::string& term) {
    std::vector<char> a(1 << 20, '\0'), b(1 << 20, '\0');
    term.copy(a.data(), term.size());
    run_record rec = reduce_term(a.data(), b.data(), static_cast<int32_t>(a.size()),
                                 static_cast<int32_t>(term.size()), no_step_limit, nullptr);
    ASSERT_EQ(rec.stop, stop_reason::done) << term;
    const std::string final_term(rec.final_term, rec.final_length);
    std::fill(a.begin(), a.end(), '\0');
    term.copy(a.data(), term.size());
    int64_t steps;
    EXPECT_EQ(std::string(reduz_byte_loop(a.data(), b.data(), &steps)), final_term) << term;
    EXPECT_EQ(steps, rec.steps) << term;
}

TEST(ByteLoop, AgreesWithTheLoopOnTheFirstTwentyLevels) {
    for (int n = 1; n <= 20; n++) {
        std::string term(static_cast<size_t>(level_length(n)) + 1, '\0');
        term.resize(static_cast<size_t>(write_level(term.data(), n)));
        expect_same_reduction(term);
    }
}

// Between them every rule, unwrappings, and a term that takes no step.
TEST(ByteLoop, AgreesWithTheLoopOnSmallTerms) {
    for (const char* term : {"S(KI)Kab", "SKKa", "CKab", "BKIab", "DKIab", "EKabc", "FKIab",
                             "Y(KK)", "(KI)ab", "K(a)b", "K"})
        expect_same_reduction(term);
}

}  // namespace
