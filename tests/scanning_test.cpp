#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "rewriting/term.h"

namespace {

struct step_case {
    const char* term;
    int32_t from;
    int32_t to;
};

// Names the case by its term in test listings.
std::ostream& operator<<(std::ostream& out, const step_case& c) {
    return out << '"' << c.term << '"';
}

class AchaArgumento : public testing::TestWithParam<step_case> {};

TEST_P(AchaArgumento, StepsOverOneItem) {
    const step_case& c = GetParam();
    int32_t pos = c.from;
    acha_argumento(c.term, &pos, static_cast<int32_t>(std::strlen(c.term)));
    EXPECT_EQ(pos, c.to);
}

INSTANTIATE_TEST_SUITE_P(Items, AchaArgumento,
                         testing::Values(step_case{"Kab", 1, 2}, step_case{"Kab", 2, 3},
                                         step_case{"K(a(bc)d)e", 1, 9}, step_case{"K()a", 1, 3},
                                         step_case{"K()a", 3, 4}, step_case{"S(KI)ab(cd)", 1, 5},
                                         step_case{"S(KI)ab(cd)", 7, 11}));

TEST(CasaParenteses, ReturnsAndStoresTheIndexAfterTheMatchingParenthesis) {
    int32_t pos = 1;
    EXPECT_EQ(casa_parenteses("(ab(c))d", &pos, 8), 7);
    EXPECT_EQ(pos, 7);
}

TEST(CasaParenteses, CrossesDeepNesting) {
    const int depth = 100000;
    std::string term = std::string(depth, '(') + "x" + std::string(depth, ')') + "y";
    int32_t pos = 1;
    EXPECT_EQ(casa_parenteses(term.c_str(), &pos, static_cast<int32_t>(term.size())),
              2 * depth + 1);
}

struct unwrap_case {
    const char* term;
    const char* unwrapped;
};

// Names the case by its term in test listings.
std::ostream& operator<<(std::ostream& out, const unwrap_case& c) {
    return out << '"' << c.term << '"';
}

class RecebeParenteses : public testing::TestWithParam<unwrap_case> {};

// The bytes after the new NUL must stay as they were: the buffer is filled
// with a marker beyond the term.
TEST_P(RecebeParenteses, RemovesTheHeadGroupsParenthesesInPlace) {
    const unwrap_case& c = GetParam();
    std::string term = c.term;
    std::string buffer = term + '\0' + "####";
    int32_t length = recebeParenteses(buffer.data(), static_cast<int32_t>(term.size()));
    EXPECT_EQ(length, static_cast<int32_t>(term.size()) - 2);
    EXPECT_STREQ(buffer.c_str(), c.unwrapped);
    EXPECT_EQ(buffer.substr(term.size() + 1), "####");
}

INSTANTIATE_TEST_SUITE_P(Groups, RecebeParenteses,
                         testing::Values(unwrap_case{"(ab)c", "abc"}, unwrap_case{"()x", "x"},
                                         unwrap_case{"((ab))c", "(ab)c"}, unwrap_case{"(a)", "a"},
                                         unwrap_case{"(ab)", "ab"},
                                         unwrap_case{"(K(SI))a", "K(SI)a"}, unwrap_case{"()", ""},
                                         unwrap_case{"(a(b)c)(d)e", "a(b)c(d)e"}));

struct balance_case {
    const char* term;
    int32_t offset;
};

// Names the case by its term in test listings.
std::ostream& operator<<(std::ostream& out, const balance_case& c) {
    return out << '"' << c.term << '"';
}

class CheckParentheses : public testing::TestWithParam<balance_case> {};

TEST_P(CheckParentheses, NamesTheOffendingParenthesis) {
    const balance_case& c = GetParam();
    EXPECT_EQ(check_parentheses(c.term, static_cast<int64_t>(std::string(c.term).size())),
              c.offset);
}

INSTANTIATE_TEST_SUITE_P(Terms, CheckParentheses,
                         testing::Values(balance_case{"", -1}, balance_case{"K(a(bc))d", -1},
                                         balance_case{"()", -1}, balance_case{")", 0},
                                         balance_case{"Ka)b", 2}, balance_case{"(a))(", 3},
                                         balance_case{"K(a", 1}, balance_case{"(a)((b)(c", 3},
                                         balance_case{"((a)", 0}));

}  // namespace
