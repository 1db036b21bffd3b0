#include "content_cache.h"

#include <algorithm>

namespace {

// The cells of the content of the small group of `length` bytes at `group`,
// from its last byte back to its first, so that every cell is made after the
// rest of its list: a ')' starts the content of an inner group, its '('
// makes the group's cell in front of the list it was met in.
cell* make_content(const char* group, int64_t length, cell_store& store) {
    cell* outer[content_cache::group_bytes / 2];
    int depth = 0;
    cell* list = nullptr;
    for (int64_t i = length - 2; i >= 1; i--) {
        if (group[i] == ')') {
            outer[depth++] = list;
            list = nullptr;
        } else if (group[i] == '(') {
            list = store.make(group_mark, list, outer[--depth]);
        } else {
            list = store.make(group[i], nullptr, list);
        }
    }
    return list;
}

}  // namespace

void content_cache::keep(slot& at, const key& text, const char* group, int64_t length,
                         cell_store& store) {
    cell* content = nullptr;
    if (length > 2) {
        content = make_content(group, length, store);
        kept_contents_++;
    }
    store.release(at.content);
    at = {text, content, length};
    kept_ = true;
}

void content_cache::clear() {
    if (kept_) std::fill(slots_.begin(), slots_.end(), slot{});
    kept_ = false;
    kept_contents_ = 0;
}
