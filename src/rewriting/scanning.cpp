#include <algorithm>
#include <cstring>

#include "kernels/dispatch.h"
#include "term.h"

int32_t casa_parenteses(const char* text, int32_t* pos) {
    return kernel_set_in_use->scan(text, pos);
}

void acha_argumento(const char* text, int32_t* pos) {
    if (text[*pos] != '(') {
        ++*pos;
        return;
    }
    ++*pos;
    casa_parenteses(text, pos);
}

// The first unclosed '(' is the last one that opened at depth zero, since the
// depth never came back to zero after it.
int64_t check_parentheses(const char* text, int64_t length) {
    int64_t depth = 0;
    int64_t last_top_open = -1;
    for (int64_t i = 0; i < length; i++) {
        if (text[i] == '(') {
            if (depth == 0) last_top_open = i;
            depth++;
        } else if (text[i] == ')') {
            if (depth == 0) return i;
            depth--;
        }
    }
    return depth == 0 ? -1 : last_top_open;
}

namespace {

constexpr uint64_t every_byte = 0x0101010101010101;
constexpr uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;

// The number of the eight bytes of `word` that equal `byte`: a byte's top bit
// is set exactly where the byte of word ^ byte is zero.
int byte_count(uint64_t word, char byte) {
    const uint64_t x = word ^ (every_byte * static_cast<unsigned char>(byte));
    return __builtin_popcountll(~(((x & low_bits) + low_bits) | x | low_bits));
}

}  // namespace

// A word of eight bytes cannot hold the matching ')' when it holds no ')' or
// the depth before it is above eight: it is counted whole. Otherwise its
// bytes are taken one by one.
int64_t group_length(const char* group, int64_t bytes) {
    int64_t depth = 1;
    int64_t i = 1;
    for (;;) {
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, group + i, 8);
            const int closes = byte_count(word, ')');
            if (closes != 0 && depth <= 8) break;
            depth += byte_count(word, '(') - closes;
        }
        for (const int64_t end = std::min(i + 8, bytes); i < end; i++) {
            if (group[i] == '(')
                depth++;
            else if (group[i] == ')' && --depth == 0)
                return i + 1;
        }
    }
}
