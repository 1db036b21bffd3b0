#include "json_string.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Whether a byte is written as more than itself.
bool is_escaped(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
}

// Whether any of the eight bytes of word is escaped: a byte with its top bit
// set, one below 0x20, a quote or a backslash, each found by the borrow of a
// subtraction into the top bit of the byte (which can reach a byte above only
// past one that is found itself, so the answer for the word is exact).
bool holds_escaped(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101, tops = ones * 0x80;
    const auto holds_zero = [](uint64_t w) { return (w - ones) & ~w & tops; };
    const uint64_t below_space = (word - ones * 0x20) & ~word & tops;
    return ((word & tops) | below_space | holds_zero(word ^ (ones * '"')) |
            holds_zero(word ^ (ones * '\\'))) != 0;
}

// The offset of the first escaped byte of bytes from `from`, or their size.
size_t end_of_plain_run(std::string_view bytes, size_t from) {
    size_t i = from;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (holds_escaped(word)) break;
    }
    while (i < bytes.size() && !is_escaped(static_cast<unsigned char>(bytes[i]))) i++;
    return i;
}

// Writes the text of byte, at most six bytes, to `to`; returns its length.
size_t escape(unsigned char byte, char* to) {
    if (byte >= 0x80) {
        to[0] = static_cast<char>(0xC0 | (byte >> 6));
        to[1] = static_cast<char>(0x80 | (byte & 0x3F));
        return 2;
    }
    char short_escape = 0;
    switch (byte) {
        case '"':
            short_escape = '"';
            break;
        case '\\':
            short_escape = '\\';
            break;
        case '\b':
            short_escape = 'b';
            break;
        case '\t':
            short_escape = 't';
            break;
        case '\n':
            short_escape = 'n';
            break;
        case '\f':
            short_escape = 'f';
            break;
        case '\r':
            short_escape = 'r';
            break;
        default:
            break;
    }
    to[0] = '\\';
    if (short_escape != 0) {
        to[1] = short_escape;
        return 2;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::memcpy(to + 1, "u00", 3);
    to[4] = hex[byte >> 4];
    to[5] = hex[byte & 0xF];
    return 6;
}

// The output in blocks: short pieces gathered, long ones written as they are.
class block_writer {
  public:
    explicit block_writer(std::FILE* out) : out_(out) {}
    ~block_writer() { flush(); }

    void put(std::string_view text) {
        if (used_ + text.size() > block_.size()) flush();
        if (text.size() >= block_.size()) {
            std::fwrite(text.data(), 1, text.size(), out_);
            return;
        }
        std::memcpy(block_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }

    void put_escaped(unsigned char byte) {
        if (used_ + 6 > block_.size()) flush();
        used_ += escape(byte, block_.data() + used_);
    }

  private:
    void flush() {
        std::fwrite(block_.data(), 1, used_, out_);
        used_ = 0;
    }

    std::FILE* out_;
    std::array<char, 1 << 16> block_;
    size_t used_ = 0;
};

}  // namespace

std::string bytes_as_code_points(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            char two[6];
            text.append(two, escape(byte, two));
        }
    }
    return text;
}

void write_json_string(std::FILE* out, std::string_view bytes) {
    block_writer writer(out);
    writer.put("\"");
    for (size_t i = 0; i < bytes.size();) {
        const size_t end = end_of_plain_run(bytes, i);
        writer.put(bytes.substr(i, end - i));
        if (end == bytes.size()) break;
        writer.put_escaped(static_cast<unsigned char>(bytes[end]));
        i = end + 1;
    }
    writer.put("\"");
}
