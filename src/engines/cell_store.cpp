#include "cell_store.h"

#include <new>

cell_store::cell_store() = default;
cell_store::~cell_store() = default;

cell* cell_store::cell_of_new_chunk() {
    if (chunks_in_use_ == chunks_.size()) {
        if (mapped_bytes() > budget_ - chunk_bytes) throw std::bad_alloc();
        chunks_.push_back(std::make_unique<mapped_buffer>(chunk_bytes));
    }
    fresh_ = reinterpret_cast<cell*>(chunks_[chunks_in_use_++]->data());
    fresh_end_ = fresh_ + chunk_cells;
    return fresh_++;
}

// The content of a dying cell is followed at once and its rest kept for
// later, or the rest followed when the content lives on: a long list is
// freed in a loop, a deep group by the stack of rests.
void cell_store::free_from(cell* gone) {
    for (;;) {
        cell* const next = gone->next;
        cell* const content = gone->atom == slice_mark ? nullptr : gone->content;
        gone->next = free_cells_;
        free_cells_ = gone;
        freed_cells_++;
        const bool next_dies = next != nullptr && --next->refs == 0;
        if (content != nullptr && --content->refs == 0) {
            if (next_dies) dying_.push_back(next);
            gone = content;
        } else if (next_dies) {
            gone = next;
        } else if (!dying_.empty()) {
            gone = dying_.back();
            dying_.pop_back();
        } else {
            return;
        }
    }
}

void cell_store::clear() {
    // live_cells() is now 0: every cell made is freed or cleared.
    cleared_cells_ = made_cells_ - freed_cells_;
    free_cells_ = nullptr;
    fresh_ = fresh_end_ = nullptr;
    chunks_in_use_ = 0;
    dying_.clear();
}
