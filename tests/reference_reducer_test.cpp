// The reference reducer of the tests' support library, pinned by terms
// worked out by hand from the manual's table of rules, so that the witness
// the engines are checked against is checked itself.
#include "reference_reducer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct reference_case {
    const char* name;
    std::string term;
    std::vector<std::string> terms;  // after each step
    reference_stop stop;
    int64_t max_steps = -1;
};

std::ostream& operator<<(std::ostream& out, const reference_case& c) { return out << c.name; }

class ReferenceReducer : public testing::TestWithParam<reference_case> {};

TEST_P(ReferenceReducer, TakesTheStepsWorkedOutByHand) {
    const reference_case& c = GetParam();
    const reference_run run = reference_reduce(c.term, c.max_steps);
    EXPECT_EQ(run.terms, c.terms);
    EXPECT_EQ(reference_stop_name(run.stop), std::string(reference_stop_name(c.stop)));
}

using stop = reference_stop;

// Each rule on distinct atoms and then on groups, a remainder after its
// items; the atoms have no rule, so each run stops after the rule's step.
const reference_case reference_cases[] = {
    {"I", "Iab", {"ab"}, stop::no_rule},
    {"K", "Kabc", {"ac"}, stop::no_rule},
    {"S", "Sabcd", {"ac(bc)d"}, stop::no_rule},
    {"B", "Babcd", {"a(bc)d"}, stop::no_rule},
    {"C", "Cabcd", {"acbd"}, stop::no_rule},
    {"D", "Dabcde", {"a(bd)(cd)e"}, stop::no_rule},
    {"E", "Eabcde", {"ab(cd)e"}, stop::no_rule},
    {"F", "Fabcde", {"a(bd)ce"}, stop::no_rule},
    {"Y", "Yab", {"a(Ya)b"}, stop::no_rule},
    {"SGroups", "S(xa)(xb)(xc)", {"(xa)(xc)((xb)(xc))", "xa(xc)((xb)(xc))"}, stop::no_rule},
    {"DGroups", "D(x)(yy)(z)(w)", {"(x)((yy)(w))((z)(w))", "x((yy)(w))((z)(w))"}, stop::no_rule},
    {"FGroups", "F(x)(y)(zz)(w)v", {"(x)((y)(w))(zz)v", "x((y)(w))(zz)v"}, stop::no_rule},
    // Unwrapping: only the head group's parentheses go.
    {"Unwrap", "((a)b)(c)", {"(a)b(c)", "ab(c)"}, stop::no_rule},
    {"EmptyGroup", "()", {""}, stop::done},
    {"EmptyItem", "K()a", {"()", ""}, stop::done},
    // The stops.
    {"Done", "a", {}, stop::done},
    {"Empty", "", {}, stop::done},
    {"NoRuleForAHighByte", "\x80(K)", {}, stop::no_rule},
    {"MissingItems", "S(ab)c", {}, stop::missing_items},
    {"MissingItemsAfterAStep", "KKab", {"Kb"}, stop::missing_items},
    {"LimitZero", "Kab", {}, stop::step_limit, 0},
    {"LimitAfterTheLastStep", "Kab", {"a"}, stop::done, 1},
    {"YCycles", "YI", {"I(YI)", "(YI)", "YI", "I(YI)"}, stop::step_limit, 4},
    {"SKK", "SKKa", {"Ka(Ka)", "a"}, stop::done},
};

INSTANTIATE_TEST_SUITE_P(Terms, ReferenceReducer, testing::ValuesIn(reference_cases),
                         [](const testing::TestParamInfo<reference_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
