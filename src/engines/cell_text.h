// The text of a list of cells, by an iterative walk: a term may nest far
// deeper than the call stack would allow.
#pragma once

#include <cstdint>
#include <vector>

#include "cell_store.h"

// The working space of write_items, kept by the caller so that it is
// allocated once: the rests to go on with after each open group, and where
// the text of a shared content was written before in the same text.
class write_space {
  public:
    // A shared content of fewer bytes is written afresh: its copy costs
    // about as much as its writing.
    static constexpr int64_t least_copied_bytes = 64;

    std::vector<const cell*> resume_after;

    // Forgets the places of the text before, for a new text from `start`.
    void start_text(char* start);
    // Where the text of `content` was written in this text, or null.
    const char* written(const cell* content) const {
        const place& at = places_[slot_of(content)];
        return at.content == content && at.text == text_ ? start_ + at.offset : nullptr;
    }
    void write_at(const cell* content, const char* out) {
        places_[slot_of(content)] = {content, text_, out - start_};
    }

  private:
    struct place {
        const cell* content;
        uint64_t text;   // the text it was written in
        int64_t offset;  // from the start of that text
    };
    // A cache: a place taken by another content forgets the one before.
    static constexpr size_t slots = 4096;
    static size_t slot_of(const cell* content) {
        return static_cast<size_t>(
                   (reinterpret_cast<uintptr_t>(content) >> 5) * 0x9e3779b97f4a7c15u >> 52) &
               (slots - 1);
    }

    std::vector<place> places_ = std::vector<place>(slots, place{nullptr, 0, 0});
    uint64_t text_ = 0;
    char* start_ = nullptr;
};

// Writes the text of the list from `out` and returns the end of it; a slice
// is copied whole, and so is a shared content written before in the same
// text since space.start_text().
char* write_items(const cell* list, char* out, write_space& space);
