#include <algorithm>
#include <cstring>
#include <utility>

#include "kernels/dispatch.h"
#include "term.h"

namespace {

// Eight bytes at a time, as one word: byte k of a word is the text's byte
// i + k.
constexpr uint64_t every_byte = 0x0101010101010101;
constexpr uint64_t top_bits = 0x8080808080808080;
constexpr uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;
// Byte k holds k + 1.
constexpr uint64_t byte_places = 0x0807060504030201;

// The top bit of each byte of `word` that equals `byte`, exactly: where the
// byte of word ^ byte is zero.
uint64_t bytes_equal(uint64_t word, char byte) {
    const uint64_t x = word ^ (every_byte * static_cast<unsigned char>(byte));
    return ~(((x & low_bits) + low_bits) | x | low_bits);
}

// Byte k holds k + 1 plus the change of depth over bytes 0 to k, from -8 to
// 8: each byte counts 1, '(' 2 and ')' 0, and the product sums each byte
// with those below it, never past 16.
uint64_t depth_changes(uint64_t word) {
    const uint64_t counts =
        every_byte + (bytes_equal(word, '(') >> 7) - (bytes_equal(word, ')') >> 7);
    return counts * every_byte;
}

// The top bit of each byte k after which the depth, `depth` before the word
// (at most 8), is below `floor` (0 or 1): depth + change < floor, where
// changes holds k + 1 + change.
uint64_t depths_below(uint64_t changes, int64_t depth, int floor) {
    const uint64_t at = changes + every_byte * static_cast<uint64_t>(depth);
    return ~((at | top_bits) - byte_places - every_byte * static_cast<uint64_t>(floor)) & top_bits;
}

// The change of depth over the whole word.
int64_t word_change(uint64_t changes) { return static_cast<int64_t>(changes >> 56) - 8; }

// survey_text's answer for the parentheses of a text that does not
// balance, a byte at a time.
int64_t first_unbalanced(const char* text, int64_t length) {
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
    return last_top_open;
}

bool any_of(const text_block& mask) {
    uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}

// The block moved `Shift` bytes up, zeros below.
template <int Shift, size_t... I>
text_block shifted_up(const text_block& block, std::index_sequence<I...>) {
    return __builtin_shufflevector(text_block{}, block,
                                   (static_cast<int>(I) < Shift ? 0 : 16 + I - Shift)...);
}

// The depth after each byte of the block less the depth before it: the
// running sum of +1 for each '(' and -1 for each ')', in four shifts.
text_block running_depths(const text_block& block) {
    constexpr auto bytes = std::make_index_sequence<text_block_bytes>{};
    text_block sum = (block == ')') - (block == '(');
    sum += shifted_up<1>(sum, bytes);
    sum += shifted_up<2>(sum, bytes);
    sum += shifted_up<4>(sum, bytes);
    sum += shifted_up<8>(sum, bytes);
    return sum;
}

bool is_unlikely_atom(char byte) {
    return byte == ' ' || byte == '\t' || static_cast<unsigned char>(byte) > 0x7f;
}

// Notes the first NUL and the first unlikely atom among `length` bytes at
// `offset`.
void note_odd_bytes(const char* text, int64_t offset, int64_t length, text_survey* found) {
    for (int64_t i = offset; i < offset + length; i++) {
        if (text[i] == '\0' && found->nul < 0) found->nul = i;
        if (is_unlikely_atom(text[i]) && found->unlikely_atom < 0) found->unlikely_atom = i;
    }
}

}  // namespace

int32_t casa_parenteses(const char* text, int32_t* pos, int32_t length) {
    return kernel_set_in_use->scan(text, pos, length);
}

void acha_argumento(const char* text, int32_t* pos, int32_t length) {
    if (text[*pos] != '(') {
        ++*pos;
        return;
    }
    ++*pos;
    casa_parenteses(text, pos, length);
}

// The first unclosed '(' is the last one that opened at depth zero, since
// the depth never came back to zero after it. A block with an odd byte, a
// NUL or an unlikely atom while none is known, is taken again byte by byte;
// the depth is followed until it goes below zero, and a text that does not
// balance is taken again byte by byte.
text_survey survey_text(const char* text, int64_t length) {
    text_survey found;
    int64_t depth = 0;
    int64_t i = 0;
    for (; i + text_block_bytes <= length; i += text_block_bytes) {
        text_block block;
        std::memcpy(&block, text + i, sizeof block);
        text_block odd = block == 0;
        if (found.unlikely_atom < 0) odd |= (block == ' ') | (block == '\t') | (block < 0);
        if (any_of(odd)) [[unlikely]]
            note_odd_bytes(text, i, text_block_bytes, &found);
        if (depth < 0) continue;
        const text_block depths = running_depths(block);
        if (depth < text_block_bytes && any_of(depths < static_cast<signed char>(-depth)))
            [[unlikely]]
            depth = -1;
        else
            depth += depths[text_block_bytes - 1];
    }
    note_odd_bytes(text, i, length - i, &found);
    for (; i < length && depth >= 0; i++) depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    if (depth != 0) found.unbalanced = first_unbalanced(text, length);
    return found;
}

// The matching ')' is the first byte after which the depth is 0: a word
// whose depth starts above 8 cannot hold it.
int64_t group_length(const char* group, int64_t bytes) {
    int64_t depth = 1;
    int64_t i = 1;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, group + i, 8);
        const uint64_t changes = depth_changes(word);
        if (depth <= 8) {
            if (const uint64_t closed = depths_below(changes, depth, 1); closed != 0)
                return i + __builtin_ctzll(closed) / 8 + 1;
        }
        depth += word_change(changes);
    }
    for (; i < bytes; i++) {
        depth += group[i] == '(' ? 1 : group[i] == ')' ? -1 : 0;
        if (depth == 0) return i + 1;
    }
    return 0;
}
