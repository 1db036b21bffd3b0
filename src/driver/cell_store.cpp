/*
 * Hands out cells from a free list, refilled a chunk at a time, and takes a cell back when its
 * last reference goes.
 */
#include "cell_store.h"

cell* cell_store::make(char atom, cell* content, cell* next) {
    if (free_cells_ == nullptr) [[unlikely]] {
        chunks_.push_back(std::make_unique_for_overwrite<cell[]>(chunk_cells));
        cell* chunk = chunks_.back().get();
        for (int64_t i = 0; i < chunk_cells; i++) {
            chunk[i].next = free_cells_;
            free_cells_ = &chunk[i];
        }
    }
    cell* made = free_cells_;
    free_cells_ = made->next;
    made->next = next;
    made->content = content;
    made->atom = atom;
    made->refs = 1;
    // The lists behind it know their lengths, so no walk is needed: a group of 3 bytes before a
    // rest of 4 gets 2 + 3 + 4 = 9.
    made->length = (atom == group_mark ? 2 + list_length(content) : 1) + list_length(next);
    live_cells_++;
    made_cells_++;
    return made;
}

void cell_store::release(cell* list) {
    if (list == nullptr || --list->refs != 0) return;
    dying_.push_back(list);
    while (!dying_.empty()) {
        cell* gone = dying_.back();
        dying_.pop_back();
        // Read before next is reused below as the free list's link.
        for (cell* child : {gone->next, gone->content})
            if (child != nullptr && --child->refs == 0) dying_.push_back(child);
        gone->next = free_cells_;
        free_cells_ = gone;
        live_cells_--;
    }
}
