#include "rewriting/rules.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <utility>

#include "rewriting/rule_table.h"

namespace {

using rule_function = int32_t (*)(const char*, int32_t, char*, int32_t);

struct rule_case {
    rule_function rule;
    const char* term;
    const char* result;
};

// Names the case by its term in test listings.
std::ostream& operator<<(std::ostream& out, const rule_case& c) {
    return out << '"' << c.term << '"';
}

// Runs a rule into a destination filled with a marker, so that a byte
// written past the new NUL shows.
std::string run_rule(rule_function rule, const std::string& term, int32_t capacity,
                     int32_t* length) {
    // The string is as long as the capacity passed on, so the buffer ends where the rule is told
    // it does. No term here contains '#', so a '#' found later is a byte left unwritten.
    std::string destination(static_cast<size_t>(capacity), '#');
    *length = rule(term.c_str(), static_cast<int32_t>(term.size()), destination.data(), capacity);
    return destination;
}

class Rules : public testing::TestWithParam<rule_case> {};

TEST_P(Rules, WriteTheReductThenTheRemainderThenOneNul) {
    const rule_case& c = GetParam();
    std::string expected = c.result;
    int32_t length;
    std::string destination = run_rule(c.rule, c.term, 64, &length);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(destination.substr(0, expected.size() + 1), expected + '\0');
    // For "Iab" the result takes bytes 0 and 1 and the NUL byte 2, so bytes 3 to 63 must still be
    // '#'.
    EXPECT_EQ(destination.find_first_not_of('#', expected.size() + 1), std::string::npos);
}

// Items are atoms or whole groups, an empty group included, and some terms end with their last
// item, leaving no remainder. In the last case D's items are (), (x), (y(z)) and (w(v)): the
// fourth is copied behind the second and again behind the third, and r follows.
INSTANTIATE_TEST_SUITE_P(
    Reducts, Rules,
    testing::Values(rule_case{reduzI, "Iab", "ab"}, rule_case{reduzI, "I(KI)ab", "(KI)ab"},
                    rule_case{reduzK, "Kab(cd)", "a(cd)"}, rule_case{reduzK, "K(SI)ab", "(SI)b"},
                    rule_case{reduzK, "K()a", "()"}, rule_case{reduzS, "Sabcd", "ac(bc)d"},
                    rule_case{reduzS, "S(KI)(ab)c", "(KI)c((ab)c)"},
                    rule_case{reduzS, "SKKa", "Ka(Ka)"}, rule_case{reduzB, "Babcd", "a(bc)d"},
                    rule_case{reduzB, "Ba(SI)c", "a((SI)c)"}, rule_case{reduzC, "Cabcd", "acbd"},
                    rule_case{reduzD, "Dabcde", "a(bd)(cd)e"},
                    rule_case{reduzE, "Eabcde", "ab(cd)e"}, rule_case{reduzF, "Fabcde", "a(bd)ce"},
                    rule_case{reduzY, "Yab", "a(Ya)b"}, rule_case{reduzY, "Y(Kx)", "(Kx)(Y(Kx))"},
                    rule_case{reduzI, "Ia", "a"}, rule_case{reduzC, "Cabc", "acb"},
                    rule_case{reduzD, "Dabcd", "a(bd)(cd)"},
                    rule_case{reduzD, "D()(x)(y(z))(w(v))r", "()((x)(w(v)))((y(z))(w(v)))r"}));

// A result that fills the destination exactly leaves no room for its NUL.
TEST(Capacity, AResultThatDoesNotFitIsRefusedUnwritten) {
    int32_t length;
    std::string destination = run_rule(reduzS, "Sabcd", 7, &length);
    // The length returned leaves out the NUL, whether or not the result was written: "ac(bc)d" has
    // 7 bytes and needs 8. A length not below the capacity therefore means a refusal.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(destination, std::string(7, '#'));
    destination = run_rule(reduzS, "Sabcd", 8, &length);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(destination, std::string("ac(bc)d") + '\0');
}

TEST(Rules, CopyLargeNestedItemsWhole) {
    std::string w = "(";
    // Each turn opens two parentheses and closes one, so the 2000 closing ones and the last
    // balance an item of 14002 bytes.
    for (int i = 0; i < 2000; i++) w += "(S(K" + std::to_string(i % 10) + ")";
    w += std::string(2000, ')') + ")";
    std::string term = "Dxyz" + w + "r";
    std::string expected = "x(y" + w + ")(z" + w + ")r";
    int32_t length;
    // D copies its fourth item twice: the term of 14007 bytes grows to 28012, within the capacity
    // of 56028.
    std::string destination =
        run_rule(reduzD, term, 4 * static_cast<int32_t>(term.size()), &length);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(destination.substr(0, expected.size() + 1), expected + '\0');
}

// Each rule at the boundary of its item count, with single-byte items a, b,
// c, d: one item fewer leaves the destination alone, exactly enough gives
// the result the rule table lists, with nothing after it.
TEST(Rules, NeedExactlyTheItemsTheirTableEntryLists) {
    const std::pair<char, rule_function> functions[] = {
        {'I', reduzI}, {'K', reduzK}, {'S', reduzS}, {'B', reduzB}, {'C', reduzC},
        {'D', reduzD}, {'E', reduzE}, {'F', reduzF}, {'Y', reduzY}};
    // A row added to rule_table without its function in this list stops the test instead of going
    // unchecked.
    ASSERT_EQ(std::size(functions), std::size(rule_table));
    for (const auto& [head, rule] : functions) {
        const rule_shape* shape = rule_of(head);
        ASSERT_NE(shape, nullptr) << head;
        const std::string items = std::string("abcd").substr(0, shape->items);
        std::string expected;
        // Digits in the table's result stand for items counted from 1, other characters for
        // themselves: 13(23) over "abc" becomes "ac(bc)".
        for (const char* r = shape->result; *r != '\0'; r++)
            expected += is_item_digit(*r) ? items[item_number(*r) - 1] : *r;
        int32_t length;
        std::string short_term = head + items.substr(0, items.size() - 1);
        std::string destination = run_rule(rule, short_term, 16, &length);
        EXPECT_EQ(length, missing_items) << short_term;
        EXPECT_EQ(destination, std::string(16, '#')) << short_term;
        destination = run_rule(rule, head + items, 16, &length);
        EXPECT_EQ(length, static_cast<int32_t>(expected.size())) << head;
        EXPECT_EQ(destination.substr(0, expected.size() + 1), expected + '\0') << head;
    }
}

// Each rule with long groups for items, the last of which the rule scans as
// it copies it where the result fits whatever its length: at a capacity
// that leaves room for any length, at exactly the result and its NUL, where
// the last item is scanned first, and one byte less, refused unwritten.
TEST(Rules, WriteLongGroupItemsAtEveryCapacityTheResultFits) {
    const std::pair<char, rule_function> functions[] = {
        {'I', reduzI}, {'K', reduzK}, {'S', reduzS}, {'B', reduzB}, {'C', reduzC},
        {'D', reduzD}, {'E', reduzE}, {'F', reduzF}, {'Y', reduzY}};
    for (const auto& [head, rule] : functions) {
        const rule_shape* shape = rule_of(head);
        ASSERT_NE(shape, nullptr) << head;
        std::string items[max_rule_items];
        std::string term(1, head);
        for (int k = 0; k < shape->items; k++) {
            items[k] = "(" + std::string(static_cast<size_t>(20 * k + 30), "SKIB"[k]) + "(a(b)))";
            term += items[k];
        }
        term += "(r)s";
        std::string expected;
        for (const char* r = shape->result; *r != '\0'; r++)
            expected += is_item_digit(*r) ? items[item_number(*r) - 1] : std::string(1, *r);
        expected += "(r)s";
        const int32_t fits = static_cast<int32_t>(expected.size()) + 1;
        for (int32_t capacity : {4 * static_cast<int32_t>(term.size()) + 64, fits}) {
            int32_t length;
            std::string destination = run_rule(rule, term, capacity, &length);
            EXPECT_EQ(length, fits - 1) << head << " at " << capacity;
            EXPECT_EQ(destination.substr(0, expected.size() + 1), expected + '\0')
                << head << " at " << capacity;
            EXPECT_EQ(destination.find_first_not_of('#', expected.size() + 1), std::string::npos)
                << head << " at " << capacity;
        }
        int32_t length;
        EXPECT_EQ(run_rule(rule, term, fits - 1, &length),
                  std::string(static_cast<size_t>(fits - 1), '#'))
            << head;
        EXPECT_EQ(length, fits - 1) << head;
    }
}

}  // namespace
