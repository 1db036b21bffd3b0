#include "quoted.h"

namespace {

// The most bytes of the text that a message gives.
constexpr size_t longest_quoted = 64;

// The byte as it stands between the quotes.
std::string escaped(char c) {
    switch (c) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) return std::string(1, c);
    constexpr char hex[] = "0123456789abcdef";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0xf]};
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text.substr(0, longest_quoted)) out += escaped(c);
    out += '"';
    if (text.size() > longest_quoted) out += "...";
    return out;
}
