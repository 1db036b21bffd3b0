// The shared pieces of the fast engine's terms. A sequence of items is a
// singly linked list of cells; a cell holds one item, an atom (one byte) or a
// group (its content, itself a sequence), or a slice: a balanced run of one
// item or more still as text, bytes of the initial term that no step has
// taken apart. Each cell holds the rest of the list too. Cells are never
// changed after they are made, only counted, so lists and groups are shared
// freely between terms and within one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mapped_buffer.h"

inline constexpr char group_mark = '(';
// A term holds no NUL, so no atom is this byte.
inline constexpr char slice_mark = '\0';

struct cell {
    cell* next;  // the rest of the list, null at its end
    union {
        cell* content;     // a group's content, null for an atom and for "()"
        const char* text;  // a slice's first byte
    };
    int64_t length;  // bytes of the list's text from this cell to its end
    uint32_t refs;   // the cells and segments that point here, far fewer than 2^32
    char atom;       // the atom's byte, group_mark for a group, slice_mark for a slice
};

// Bytes of the text of the list that starts at `list` (null: the empty list).
inline int64_t list_length(const cell* list) { return list == nullptr ? 0 : list->length; }

// Bytes of the cell's own text: its item's, or its slice's.
inline int64_t own_length(const cell* at) { return at->length - list_length(at->next); }

// Makes and frees cells from chunks of its own, and counts them. A cell freed
// is reused by the next one made, so a term that stays small stays in the
// same few chunks however long it runs. A chunk is 2 MiB of mapped memory on
// huge pages, handed out cell by cell as it is first needed, so that only
// the cells made are touched; the chunks are kept, and reused after clear().
class cell_store {
  public:
    static constexpr int64_t chunk_bytes = int64_t{2} << 20;
    static constexpr int64_t chunk_cells = chunk_bytes / static_cast<int64_t>(sizeof(cell));

    cell_store();
    ~cell_store();
    cell_store(const cell_store&) = delete;
    cell_store& operator=(const cell_store&) = delete;

    // A new cell that takes over the caller's references to content and next.
    // Throws std::bad_alloc when a chunk more would pass the budget or cannot
    // be mapped.
    cell* make(char atom, cell* content, cell* next) {
        cell* made = take_cell();
        made->next = next;
        made->content = content;
        made->atom = atom;
        made->refs = 1;
        made->length = (atom == group_mark ? 2 + list_length(content) : 1) + list_length(next);
        made_cells_++;
        return made;
    }

    // A new slice of the `bytes` bytes at `text`, one balanced item or more,
    // that takes over the caller's reference to next.
    cell* make_slice(const char* text, int64_t bytes, cell* next) {
        cell* made = take_cell();
        made->next = next;
        made->text = text;
        made->atom = slice_mark;
        made->refs = 1;
        made->length = bytes + list_length(next);
        made_cells_++;
        return made;
    }

    // Another reference to `list`, which may be null.
    static cell* share(cell* list) {
        if (list != nullptr) list->refs++;
        return list;
    }

    // Drops a reference to `list`, which may be null, and frees every cell
    // that no one points to any more, without recursion: a term may nest
    // millions of groups deep.
    void release(cell* list) {
        if (list != nullptr && --list->refs == 0) free_from(list);
    }

    // Frees a cell whose last reference goes, and which gives its references
    // to its rest and content over to the caller.
    void free_one(cell* gone) {
        gone->next = free_cells_;
        free_cells_ = gone;
        freed_cells_++;
    }

    // Frees every cell at once, as if every reference had been released; the
    // chunks stay for the cells made next.
    void clear();

    // The most bytes of chunks the store maps; a chunk past it is refused.
    // Never more than largest_budget.
    void set_budget(int64_t bytes) { budget_ = bytes < largest_budget ? bytes : largest_budget; }

    // The most bytes of cells held at once: 2^30 cells, 32 GiB. A cell's
    // references come from the other cells' two pointers and the segments
    // of the term, so that from cells it counts fewer than 2^31, and a count
    // of 32 bits has room for as many again from the segments.
    static constexpr int64_t largest_budget = (int64_t{1} << 30) * sizeof(cell);

    int64_t live_cells() const { return made_cells_ - freed_cells_ - cleared_cells_; }
    int64_t made_cells() const { return made_cells_; }
    // The first chunk, or null before any cell is made.
    const char* first_chunk() const { return chunks_.empty() ? nullptr : chunks_[0]->data(); }

    // Bytes of the chunks mapped.
    int64_t mapped_bytes() const { return static_cast<int64_t>(chunks_.size()) * chunk_bytes; }

  private:
    cell* take_cell() {
        cell* made = free_cells_;
        if (made != nullptr) [[likely]] {
            free_cells_ = made->next;
        } else if (fresh_ != fresh_end_) [[likely]] {
            made = fresh_++;
        } else {
            made = cell_of_new_chunk();
        }
        return made;
    }
    cell* cell_of_new_chunk();
    void free_from(cell* gone);

    std::vector<std::unique_ptr<mapped_buffer>> chunks_;
    size_t chunks_in_use_ = 0;  // the chunks handed out from since the last clear()
    cell* fresh_ = nullptr;     // the next cell of the last chunk never handed out
    cell* fresh_end_ = nullptr;
    cell* free_cells_ = nullptr;  // linked through next
    std::vector<cell*> dying_;    // cells whose last reference went, not yet freed
    int64_t budget_ = largest_budget;
    int64_t made_cells_ = 0;
    int64_t freed_cells_ = 0;
    int64_t cleared_cells_ = 0;
};
