// The shared pieces of the fast engine's terms. A sequence of items is a
// singly linked list of cells; a cell holds one item, an atom (one byte) or a
// group (its content, itself a sequence), and the rest of the list. Cells are
// never changed after they are made, only counted, so lists and groups are
// shared freely between terms and within one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr char group_mark = '(';

struct cell {
    cell* next;      // the rest of the list, null at its end
    cell* content;   // a group's content, null for an atom and for "()"
    int64_t length;  // bytes of the list's text from this cell to its end
    uint32_t refs;   // the cells and segments that point here, far fewer than 2^32
    char atom;       // the atom's byte, or group_mark for a group
};

// Bytes of the text of the list that starts at `list` (null: the empty list).
inline int64_t list_length(const cell* list) { return list == nullptr ? 0 : list->length; }

// Bytes of the text of the item that `item` holds: a group counts its parentheses.
inline int64_t item_length(const cell* item) {
    return item->atom == group_mark ? 2 + list_length(item->content) : 1;
}

// Makes and frees cells from chunks of its own, and counts them. A cell freed
// is reused by the next one made, so a term that stays small stays in the
// same few chunks however long it runs.
class cell_store {
  public:
    // A new cell that takes over the caller's references to content and next.
    cell* make(char atom, cell* content, cell* next);

    // Another reference to `list`, which may be null.
    static cell* share(cell* list) {
        if (list != nullptr) list->refs++;
        return list;
    }

    // Drops a reference to `list`, which may be null, and frees every cell
    // that no one points to any more, without recursion: a term may nest
    // millions of groups deep.
    void release(cell* list);

    int64_t live_cells() const { return live_cells_; }
    int64_t made_cells() const { return made_cells_; }

  private:
    static constexpr int64_t chunk_cells = 1 << 14;

    std::vector<std::unique_ptr<cell[]>> chunks_;
    cell* free_cells_ = nullptr;  // linked through next
    std::vector<cell*> dying_;    // cells whose last reference went, not yet freed
    int64_t live_cells_ = 0;
    int64_t made_cells_ = 0;
};
