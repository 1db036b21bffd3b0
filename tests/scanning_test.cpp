#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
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

// The last row ends at 11, the term's length, so stepping over the final item leaves the index on
// the NUL.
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

// The group's length one byte at a time, as the word-at-a-time scan must
// find it.
int64_t group_length_byte_by_byte(const std::string& text) {
    int64_t depth = 0;
    for (size_t i = 0;; i++) {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0) return static_cast<int64_t>(i) + 1;
    }
}

std::string runs(int atoms, const std::string& inside) {
    return std::string(static_cast<size_t>(atoms), 'a') + inside;
}

struct group_case {
    const char* name;
    std::string group;  // the group and what follows it in the bytes scanned
};

std::ostream& operator<<(std::ostream& out, const group_case& c) { return out << c.name; }

class GroupLength : public testing::TestWithParam<group_case> {};

TEST_P(GroupLength, FindsTheMatchingParenthesisWithinTheBytes) {
    const std::string& text = GetParam().group;
    EXPECT_EQ(group_length(text.data(), static_cast<int64_t>(text.size())),
              group_length_byte_by_byte(text));
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupLength,
    testing::Values(
        group_case{"Empty", "()"}, group_case{"EmptyThenMore", "()ab(c)"},
        group_case{"ShortOfAWord", "(abc)"}, group_case{"AWordExactly", "(abcdef)"},
        // The ')' at the end of the bytes scanned, at each place in a word.
        group_case{"RunEndingAWord", "(" + runs(15, ")")},
        group_case{"RunOneIntoAWord", "(" + runs(8, ")")},
        group_case{"RunSevenIntoAWord", "(" + runs(14, ")")},
        group_case{"LongRun", "(" + runs(100003, ")")},
        group_case{"LongRunThenMore", "(" + runs(1000, ")") + runs(40, "(b)")},
        // Words with ')' counted whole above depth eight, and taken byte by
        // byte at depth eight and below.
        group_case{"DeepThenRun", std::string(20, '(') + runs(30, std::string(20, ')')) + "x"},
        group_case{"DepthEightInAWord", "((((((((" + runs(5, "))))))))") + "(a)"},
        group_case{"ManyInnerGroups", "(" + runs(3, "(ab)(c)((d))()") + runs(9, ")") + "(e)"},
        group_case{"CloseThenOpenInAWord", "(a(b)c(d)e(f)g(h)i)"}),
    [](const testing::TestParamInfo<group_case>& info) { return std::string(info.param.name); });

// A ')' past the bytes scanned is not found, at every place in a word and
// in the bytes after the last whole one.
TEST(GroupLength, IsZeroWhenTheGroupDoesNotCloseWithinTheBytes) {
    const std::string text = "(" + runs(40, "(b)") + runs(20, ")");
    const int64_t length = group_length_byte_by_byte(text);
    ASSERT_EQ(length, static_cast<int64_t>(text.size()));
    for (int64_t bytes = 1; bytes < length; bytes++)
        EXPECT_EQ(group_length(text.data(), bytes), 0) << bytes;
    EXPECT_EQ(group_length(text.data(), length), length);
}

// Random groups of atoms and nested groups of every size, each followed by
// more text: the scan agrees with the byte-by-byte one on all of them.
TEST(GroupLength, AgreesOnRandomGroups) {
    std::mt19937 random(20270101);
    for (int i = 0; i < 20000; i++) {
        std::string text = "(";
        int depth = 1;
        const int bytes = std::uniform_int_distribution<int>(0, 200)(random);
        for (int b = 0; b < bytes; b++) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(random);
            if (pick == 0) {
                text += '(';
                depth++;
            } else if (pick == 1 && depth > 1) {
                text += ')';
                depth--;
            } else {
                text += 'a';
            }
        }
        text += std::string(static_cast<size_t>(depth), ')') + "b(c)";
        ASSERT_EQ(group_length(text.data(), static_cast<int64_t>(text.size())),
                  group_length_byte_by_byte(text))
            << text;
    }
}

// Blocks of every length up to one past a block, of parentheses, atoms and
// the bytes that differ from '(' or ')' in one bit (0xa8, 0xa9, '8', ')' + 1)
// or are past ASCII: a bit for each parenthesis, none for anything else.
TEST(ParenthesisBits, MarksEachParenthesisOfTheBlock) {
    const std::string bytes = std::string("()a8*\xa8\xa9\xff\x01") + '\0';
    std::mt19937 random(20270102);
    for (int i = 0; i < 5000; i++) {
        const int64_t length =
            std::uniform_int_distribution<int64_t>(0, text_block_bytes + 1)(random);
        std::string text;
        for (int64_t b = 0; b < text_block_bytes + 1; b++)
            text += bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)];
        uint32_t expected = 0;
        for (int64_t b = 0; b < std::min(length, text_block_bytes); b++)
            if (text[static_cast<size_t>(b)] == '(' || text[static_cast<size_t>(b)] == ')')
                expected |= uint32_t{1} << b;
        ASSERT_EQ(parenthesis_bits(text.data(), length), expected) << length;
    }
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

class SurveyText : public testing::TestWithParam<balance_case> {};

TEST_P(SurveyText, NamesTheOffendingParenthesis) {
    const balance_case& c = GetParam();
    EXPECT_EQ(survey_text(c.term, static_cast<int64_t>(std::string(c.term).size())).unbalanced,
              c.offset);
}

INSTANTIATE_TEST_SUITE_P(Terms, SurveyText,
                         testing::Values(balance_case{"", -1}, balance_case{"K(a(bc))d", -1},
                                         balance_case{"()", -1}, balance_case{")", 0},
                                         balance_case{"Ka)b", 2}, balance_case{"(a))(", 3},
                                         balance_case{"K(a", 1}, balance_case{"(a)((b)(c", 3},
                                         balance_case{"((a)", 0}));

// What the survey finds, one byte at a time.
text_survey survey_byte_by_byte(const std::string& text) {
    text_survey found;
    int64_t depth = 0;
    int64_t last_top_open = -1;
    for (size_t i = 0; i < text.size(); i++) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto at = static_cast<int64_t>(i);
        if (byte == 0 && found.nul < 0) found.nul = at;
        if ((byte == ' ' || byte == '\t' || byte > 0x7f) && found.unlikely_atom < 0)
            found.unlikely_atom = at;
        if (found.unbalanced >= 0) continue;
        if (byte == '(' && depth++ == 0) last_top_open = at;
        if (byte == ')' && depth-- == 0) found.unbalanced = at;
    }
    if (found.unbalanced < 0 && depth != 0) found.unbalanced = last_top_open;
    return found;
}

// Random texts over many blocks of 16 bytes, most of them unbalanced
// somewhere past the first words, some deep, and some with a NUL, blanks,
// tabs or bytes past ASCII anywhere: the survey agrees with the byte-by-byte
// one.
TEST(SurveyText, AgreesOnRandomTexts) {
    std::mt19937 random(20270102);
    const std::string odd_bytes = {'\0', ' ', '\t', '\x80', '\xff'};
    for (int i = 0; i < 20000; i++) {
        const int opens_in_ten = std::uniform_int_distribution<int>(1, 4)(random);
        const int odd_in_thousand = std::uniform_int_distribution<int>(0, 20)(random);
        std::string text;
        const int bytes = std::uniform_int_distribution<int>(0, 120)(random);
        for (int b = 0; b < bytes; b++) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(random);
            text += pick < opens_in_ten ? '(' : pick < 2 * opens_in_ten ? ')' : 'a';
            if (std::uniform_int_distribution<int>(0, 999)(random) < odd_in_thousand)
                text.back() = odd_bytes[std::uniform_int_distribution<size_t>(0, 4)(random)];
        }
        const text_survey expected = survey_byte_by_byte(text);
        const text_survey found = survey_text(text.data(), static_cast<int64_t>(text.size()));
        ASSERT_EQ(found.unbalanced, expected.unbalanced) << text;
        ASSERT_EQ(found.nul, expected.nul) << text;
        ASSERT_EQ(found.unlikely_atom, expected.unlikely_atom) << text;
    }
}

}  // namespace
