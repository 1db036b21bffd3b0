// Every rule of the table, taken alike by both engines, the byte-loop
// yardstick and the reference reducer, the last two writing the rules out
// for themselves: a row added to the table and missing from either of them
// fails here, for the table's rows are the cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_loop.h"
#include "engines/engine.h"
#include "reference_reducer.h"
#include "reference_steps.h"
#include "rewriting/rule_table.h"

namespace {

// The head, then as many items as any rule takes, distinct atoms and groups
// in turn, then a remainder: for 'S', "Sa(bx)c(dx)r".
std::string term_with_head(char head) {
    std::string term(1, head);
    for (int k = 1; k <= max_rule_items; k++) {
        const std::string atom(1, static_cast<char>('a' + k - 1));
        term += k % 2 == 1 ? atom : "(" + atom + "x)";
    }
    return term + "r";
}

// The head byte of every row.
std::vector<char> rule_heads() {
    std::vector<char> heads;
    for (const rule_shape& rule : rule_table) heads.push_back(rule.head);
    return heads;
}

class EveryRule : public testing::TestWithParam<char> {};

TEST_P(EveryRule, TakesTheSameStepInEachReducer) {
    const std::string term = term_with_head(GetParam());
    std::string step = term;
    char head = 0;
    ASSERT_EQ(reference_step(step, head), reference_stop::stepped)
        << "the reference reducer has no rule for " << term;

    reference_steps reference;
    for (const engine_kind engine : {engine_kind::copy, engine_kind::fast})
        EXPECT_EQ(reference.compare(engine, term, 256, 1), "") << engine_name(engine);

    std::vector<char> current(256, '\0'), other(256, '\0');
    term.copy(current.data(), term.size());
    EXPECT_EQ(std::string(byte_loop_step(current.data(), other.data())), step)
        << "the byte loop on " << term;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryRule, testing::ValuesIn(rule_heads()),
                         [](const testing::TestParamInfo<char>& info) {
                             return std::string(1, info.param);
                         });

}  // namespace
