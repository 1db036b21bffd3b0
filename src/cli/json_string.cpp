#include "json_string.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Whether a byte is written as more than itself.
bool is_escaped(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
}

// 16 bytes as one vector of signed bytes, the width every x86-64 CPU
// compares at once (a wider vector, split by the compiler, went through
// memory: ten times slower than a word at a time).
using byte_block = signed char __attribute__((vector_size(16)));

// Whether any byte of the block is escaped: as signed bytes, those from 0x80
// are negative, so that one comparison finds them with the control bytes;
// each comparison gives all ones in each byte that is.
bool holds_escaped(const byte_block& block) {
    const byte_block escaped = (block < 0x20) | (block == '"') | (block == '\\');
    uint64_t words[2];
    std::memcpy(words, &escaped, sizeof words);
    return (words[0] | words[1]) != 0;
}

// The offset of the first escaped byte of bytes from `from`, or their size.
size_t end_of_plain_run(std::string_view bytes, size_t from) {
    size_t i = from;
    for (; i + sizeof(byte_block) <= bytes.size(); i += sizeof(byte_block)) {
        byte_block block;
        std::memcpy(&block, bytes.data() + i, sizeof block);
        if (holds_escaped(block)) break;
    }
    while (i < bytes.size() && !is_escaped(static_cast<unsigned char>(bytes[i]))) i++;
    return i;
}

// The text of a byte in a JSON string: at most six bytes, kept in eight so
// that it is copied whole.
struct byte_text {
    char bytes[8];
    size_t length;
};

constexpr byte_text text_of(unsigned char byte) {
    if (byte >= 0x80)
        return {{static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))},
                2};
    // Each byte with an escape of two beside the letter after its backslash.
    constexpr char short_escapes[] = "\"\"\\\\\bb\tt\nn\ff\rr";
    for (size_t k = 0; k + 1 < sizeof short_escapes; k += 2)
        if (byte == short_escapes[k]) return {{'\\', short_escapes[k + 1]}, 2};
    if (byte < 0x20) {
        constexpr char hex[] = "0123456789abcdef";
        return {{'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]}, 6};
    }
    return {{static_cast<char>(byte)}, 1};
}

constexpr std::array<byte_text, 256> byte_texts = [] {
    std::array<byte_text, 256> texts{};
    for (int byte = 0; byte < 256; byte++) texts[byte] = text_of(static_cast<unsigned char>(byte));
    return texts;
}();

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

    void put_byte(unsigned char byte) {
        const byte_text& text = byte_texts[byte];
        if (used_ + sizeof text.bytes > block_.size()) flush();
        std::memcpy(block_.data() + used_, text.bytes, sizeof text.bytes);
        used_ += text.length;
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
            text.append(byte_texts[byte].bytes, byte_texts[byte].length);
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
        // From the escaped byte, where plain runs may be short, every byte
        // through its text, up to a word's worth of plain ones in a row.
        size_t plain_in_a_row = 0;
        for (i = end; i < bytes.size() && plain_in_a_row < 8; i++) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            plain_in_a_row = is_escaped(byte) ? 0 : plain_in_a_row + 1;
            writer.put_byte(byte);
        }
    }
    writer.put("\"");
}
