// The term text to and from lists of cells, by iterative walks: a term may
// nest far deeper than the call stack would allow.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cell_store.h"

// The working space of parse_items, kept by the caller so that it is
// allocated once: the small groups of the block of text being parsed, and
// the contents of the small groups met so far, each held once and shared by
// every group of the same text.
class parse_space {
  public:
    // Groups of at most this many bytes of content are shared.
    static constexpr int64_t small_group_bytes = 32;
    // The text is parsed this many bytes at a time: its lists below stay
    // within a few pages, kept from parse to parse.
    static constexpr int64_t block_bytes = 16384;

    // The small groups of the block, in the order of their ')', found by a
    // first pass over it, each as its ')' times 64 and the length of its
    // content; and the '(' open at each depth of the first pass.
    std::vector<uint64_t> small_groups;
    std::vector<int64_t> opens;

    // The bytes that memory_need counts for a text with `groups` groups: 32
    // a group, a bound from when the parse kept stacks as deep as the term;
    // it now keeps none.
    static constexpr int64_t bytes_for_groups(int64_t groups) { return 32 * groups; }

    // The content already made of a small group whose content is `text`, or
    // null.
    cell* shared_content(std::string_view text) const;
    // Keeps `content`, the list of `text`, for the groups of the same text.
    void share_content(std::string_view text, cell* content);
    // Forgets every content, before a parse.
    void clear();

  private:
    struct slot {
        const char* text;
        int64_t length;  // -1 for an empty slot
        cell* content;
    };
    static constexpr size_t slots = 1024;  // far more than any term's kinds of small groups
    static size_t slot_of(std::string_view text);

    std::vector<slot> table_ = std::vector<slot>(slots, slot{nullptr, -1, nullptr});
    std::vector<size_t> used_;  // the slots filled, cleared by clear()
};

// The list of the items of a balanced text of `length` bytes, with one
// reference for the caller; null for the empty text. Groups of the same
// small text share one content.
cell* parse_items(cell_store& store, const char* text, int64_t length, parse_space& space);

// Writes the text of the list from `out` and returns the end of it.
// `resume_after` is working space, as for parse_items.
char* write_items(const cell* list, char* out, std::vector<const cell*>& resume_after);
