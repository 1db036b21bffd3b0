// The term text: a NUL-terminated byte string, one byte per symbol, with
// parentheses for grouping. Its first byte is the head; the items after it at
// the top level are the head's arguments. An item is one byte other than '('
// or one balanced group, from its '(' to the matching ')'.
//
// Positions are int32_t byte indices. Lengths never count the NUL.
//
// The names kept from the original design are acha_argumento,
// casa_parenteses and recebeParenteses here, the rules reduzI ... reduzY,
// the two buffers entrada and saida, and the report's label "Tempo = %lf";
// every other name is English.
#pragma once

#include <cstdint>
#include <cstring>

// Finds the end of a group in a term of length bytes. *pos is just after an
// opening parenthesis (depth one); on return it is just after the matching
// ')', which is also returned. Assumes the group is closed. The length
// bounds what the scan may read ahead of the match: no byte at or past it.
int32_t casa_parenteses(const char* text, int32_t* pos, int32_t length);

// Steps over the item that starts at *pos in a term of length bytes, leaving
// *pos just after it. Assumes the item exists and is balanced.
void acha_argumento(const char* text, int32_t* pos, int32_t length);

// Removes the parentheses of the group at the head of a term of length
// bytes, in place; the group's content is followed directly by the rest of
// the term and its NUL. Returns the new length, length - 2.
int32_t recebeParenteses(char* text, int32_t length);

// What one pass over a term's text of length bytes finds, each an offset or
// -1 for none: the first NUL; the first byte that does not look like an atom
// (a blank, a tab, a byte past ASCII); and, for the parentheses, the first
// ')' without its '(', or, failing that, the first '(' that is never closed.
// Its positions are 64-bit: it checks the input of the fast engine too,
// whose terms may pass 2^31 bytes. It takes 16 bytes at a time.
struct text_survey {
    int64_t nul = -1;
    int64_t unlikely_atom = -1;
    int64_t unbalanced = -1;
};
text_survey survey_text(const char* text, int64_t length);

// The bytes of the group at `group`, its '(' to its matching ')', or 0 when
// its ')' is not within the `bytes` bytes there. Its positions are 64-bit,
// for the fast engine's groups; it takes eight bytes at a time.
int64_t group_length(const char* group, int64_t bytes);

// 16 bytes of text as one vector of signed bytes, the width every x86-64 CPU
// compares at once; each comparison gives all ones in each byte that holds.
using text_block = signed char __attribute__((vector_size(16)));
inline constexpr int64_t text_block_bytes = sizeof(text_block);

// A bit for each '(' and ')' among the first text_block_bytes bytes at
// `text`, or all its `bytes` when fewer, the first byte's the lowest bit: a
// pass that follows every parenthesis of a long text takes them a block at a
// time, and goes over a block with none at once. Each byte's top bit is
// gathered by one product into the top byte of a word: the bit of byte k, at
// 8k + 7, lands at 56 + k by the term 2^(7(7 - k)), and no two terms meet.
inline uint32_t parenthesis_bits(const char* text, int64_t bytes) {
    if (bytes < text_block_bytes) [[unlikely]] {
        uint32_t bits = 0;
        for (int64_t i = 0; i < bytes; i++)
            bits |= static_cast<uint32_t>(text[i] == '(' || text[i] == ')') << i;
        return bits;
    }
    text_block block;
    std::memcpy(&block, text, sizeof block);
    const text_block found = (block == '(') | (block == ')');
    uint64_t words[2];
    std::memcpy(words, &found, sizeof words);
    constexpr uint64_t top_bits = 0x8080808080808080u;
    constexpr uint64_t gather = 0x0002040810204081u;
    return static_cast<uint32_t>((words[0] & top_bits) * gather >> 56) |
           static_cast<uint32_t>((words[1] & top_bits) * gather >> 56) << 8;
}
