#include "cell_text.h"

// From the last byte back to the first, so that every cell is made after the
// rest of its list: a ')' opens the content of a group and its '(' closes it.
cell* parse_items(cell_store& store, const char* text, int64_t length,
                  std::vector<cell*>& open_lists) {
    open_lists.clear();
    cell* list = nullptr;
    for (int64_t i = length - 1; i >= 0; i--) {
        if (text[i] == ')') {
            open_lists.push_back(list);
            list = nullptr;
        } else if (text[i] == '(') {
            cell* content = list;
            list = store.make(group_mark, content, open_lists.back());
            open_lists.pop_back();
        } else {
            list = store.make(text[i], nullptr, list);
        }
    }
    return list;
}

char* write_items(const cell* list, char* out, std::vector<const cell*>& resume_after) {
    resume_after.clear();
    const cell* at = list;
    for (;;) {
        while (at == nullptr) {
            if (resume_after.empty()) return out;
            at = resume_after.back();
            resume_after.pop_back();
            *out++ = ')';
        }
        *out++ = at->atom;
        if (at->atom == group_mark) {
            resume_after.push_back(at->next);
            at = at->content;
        } else {
            at = at->next;
        }
    }
}
