// The contents of small groups taken out of slices, as cells, found by the
// group's text. The same small group comes out of a text many times (in
// T(n), FBI(SII) at every level): its content is made once, and every later
// step on it finds cells, with no scan of the text and no cell more.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "cell_store.h"

class content_cache {
  public:
    // A group of at most this many bytes is small: it ends within its key.
    static constexpr int64_t group_bytes = 32;
    // The most cells of a small group's content: one for each byte.
    static constexpr int most_content_cells = static_cast<int>(group_bytes) - 2;

    // The text a group is found by: the group_bytes bytes from its '(',
    // those of the slice that holds it, and NULs past the slice's end when
    // it is shorter. A term holds no NUL, so that two equal keys hold the
    // same group whenever it ends within them.
    struct key {
        uint64_t words[group_bytes / 8];
        bool operator==(const key&) const = default;
    };
    static key key_of(const char* group, int64_t bytes) {
        key made;
        if (bytes >= group_bytes) [[likely]] {
            std::memcpy(made.words, group, group_bytes);
        } else {
            made = {};
            std::memcpy(made.words, group, static_cast<size_t>(bytes));
        }
        return made;
    }

    struct slot {
        key text;
        cell* content;   // a reference of the slot's, null for "()"
        int64_t length;  // the group's bytes, 0 when it does not end within its key
    };

    // A cache of a fixed size: a group takes the slot of its key's hash,
    // and the group that held it before is forgotten.
    static constexpr size_t slots = 512;
    static size_t slot_number(const key& text) {
        const uint64_t mixed = (text.words[0] ^ text.words[2] * 0x9e3779b97f4a7c15u) +
                               (text.words[1] ^ text.words[3]) * 0xc2b2ae3d27d4eb4fu;
        return static_cast<size_t>((mixed * 0x9e3779b97f4a7c15u) >> 55);
    }
    static_assert(slots == size_t{1} << (64 - 55));
    // The most cells the cache holds, beside those of the term.
    static constexpr int64_t most_cells = static_cast<int64_t>(slots) * most_content_cells;

    slot& slot_of(const key& text) { return slots_[slot_number(text)]; }

    // The most contents the cache makes between two clear()s, so that a
    // run's cells stay within a bound of its steps however often its small
    // groups take each other's slots; past it, a small group's content is a
    // slice, as a longer one's is.
    static constexpr int64_t most_kept_contents = int64_t{1} << 20;
    bool may_keep() const { return kept_contents_ < most_kept_contents; }

    // The slot holds the group of `length` bytes at `group`, whose key is
    // `text`: its content made as cells, or, when it does not end within
    // its key (length 0), no content. The content held before is released.
    void keep(slot& at, const key& text, const char* group, int64_t length, cell_store& store);

    // Forgets every group, without releasing their cells: for when the store
    // frees them all at once.
    void clear();

  private:
    std::vector<slot> slots_ = std::vector<slot>(slots, slot{});
    bool kept_ = false;  // whether a slot holds a group since clear()
    int64_t kept_contents_ = 0;
};
