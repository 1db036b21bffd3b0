// The term's text in the JSON report: written in blocks from the bytes
// themselves, it must be byte for byte what nlohmann::json writes for the
// same code points, and read back to the same bytes.
#include "cli/json_string.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "captured_stream.h"

namespace {

// The code points U+0000 to U+00FF of the bytes' numbers, encoded here rather
// than by the code under test.
std::string code_points(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(byte < 0xC0 ? 0xC2 : 0xC3);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// What the report wrote for a term before it was streamed: nlohmann's dump.
std::string dumped(const std::string& bytes) {
    return nlohmann::ordered_json(code_points(bytes))
        .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string written(const std::string& bytes) {
    captured_stream out;
    write_json_string(out.file, bytes);
    return out.text();
}

struct string_case {
    const char* name;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const string_case& c) { return out << c.name; }

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; i++) text += piece;
    return text;
}

// Every byte from 0 to 255 once.
std::string every_byte() {
    std::string bytes;
    for (int b = 0; b < 256; b++) bytes += static_cast<char>(b);
    return bytes;
}

class JsonString : public testing::TestWithParam<string_case> {};

TEST_P(JsonString, IsWhatNlohmannWritesAndReadsBack) {
    const std::string& bytes = GetParam().bytes;
    const std::string text = written(bytes);
    ASSERT_EQ(text, dumped(bytes));
    EXPECT_EQ(nlohmann::json::parse(text).get<std::string>(), code_points(bytes));
    EXPECT_EQ(bytes_as_code_points(bytes), code_points(bytes));
}

// The block the writer gathers short pieces in is 64 KiB: the long cases
// cross it with plain runs, with escapes alone and with both.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonString,
    testing::Values(
        string_case{"Empty", ""}, string_case{"Atom", "a"},
        string_case{"Term", "S(K(ab)c)(DYSI(YS))"}, string_case{"Quote", "a\"b"},
        string_case{"Backslash", "\\"}, string_case{"ShortEscapes", "\b\t\n\f\r"},
        string_case{"OtherControlBytes", std::string("\x01\x0b\x0e\x1f", 4)},
        string_case{"Nul", std::string("a\0b", 3)}, string_case{"Delete", "\x7f"},
        string_case{"PastAscii", "\x80\xbf\xc0\xc3\xff"}, string_case{"EveryByte", every_byte()},
        string_case{"EscapesAtWordEnds", "abcdefg\"hijklmn\\opqrstu\x01vwxyzAB\xff"},
        string_case{"LongPlainRun", repeated("SKI(ab)", 40000)},
        string_case{"LongRunsBetweenEscapes", repeated("\"", 3) + repeated("a", 200000) + "\n" +
                                                  repeated("b", 70000) + "\xe9"},
        string_case{"EscapesPastOneBlock", repeated("\x01", 12000) + repeated("\xff\"", 20000)},
        string_case{"ShortRunsPastOneBlock", repeated("abc\\defghij\x02", 10000)}),
    [](const testing::TestParamInfo<string_case>& info) { return std::string(info.param.name); });

// Each escaped byte at every offset of a plain run two words long, where the
// run is scanned a word at a time: the scan must stop at it, not before or
// past it.
TEST(JsonString, FindsAnEscapedByteAtEveryOffsetOfTheWords) {
    for (int b = 0; b < 256; b++) {
        for (size_t at = 0; at < 17; at++) {
            std::string bytes(17, 'K');
            bytes[at] = static_cast<char>(b);
            ASSERT_EQ(written(bytes), dumped(bytes)) << "byte " << b << " at " << at;
        }
    }
}

// After an escaped byte the bytes go one at a time until a word's worth of
// plain ones in a row, then a word at a time again: two escaped bytes at every
// distance, from every offset, cross that change at every point.
TEST(JsonString, ChangesBetweenBytesAndWordsAtEveryDistance) {
    for (const char escaped : {'\x01', '"', '\xff'}) {
        for (size_t at = 0; at < 9; at++) {
            for (size_t gap = 0; gap < 20; gap++) {
                std::string bytes(40, 'a');
                bytes[at] = escaped;
                bytes[at + 1 + gap] = '\\';
                ASSERT_EQ(written(bytes), dumped(bytes)) << "at " << at << ", gap " << gap;
            }
        }
    }
}

}  // namespace
