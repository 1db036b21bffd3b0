#include "cell_text.h"

#include <cstring>

size_t parse_space::slot_of(std::string_view text) {
    uint64_t hash = 14695981039346656037u;
    for (const char byte : text) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
    return static_cast<size_t>(hash ^ (hash >> 32)) & (slots - 1);
}

cell* parse_space::find(std::string_view text) const {
    for (size_t s = slot_of(text);; s = (s + 1) & (slots - 1)) {
        const slot& at = table_[s];
        if (at.length < 0) return nullptr;
        if (at.length == static_cast<int64_t>(text.size()) &&
            std::memcmp(at.text, text.data(), text.size()) == 0)
            return at.content;
    }
}

// A full table keeps no more: the groups past it are made, not shared.
void parse_space::keep(std::string_view text, cell* content) {
    if (used_.size() >= slots / 2) return;
    size_t s = slot_of(text);
    while (table_[s].length >= 0) s = (s + 1) & (slots - 1);
    table_[s] = {text.data(), static_cast<int64_t>(text.size()), content};
    used_.push_back(s);
}

void parse_space::clear() {
    for (const size_t s : used_) table_[s].length = -1;
    used_.clear();
}

namespace {

// Where the group that ends at the ')' at `close` opens, when its content is
// small: scanned back no further than that.
int64_t small_group_start(const char* text, int64_t close) {
    int depth = 0;
    const int64_t lowest = close - parse_space::small_group_bytes - 1;
    for (int64_t i = close - 1; i >= 0 && i >= lowest; i--) {
        if (text[i] == ')') {
            depth++;
        } else if (text[i] == '(') {
            if (depth == 0) return i;
            depth--;
        }
    }
    return -1;
}

}  // namespace

// From the last byte back to the first, so that every cell is made after the
// rest of its list: a ')' opens the content of a group and its '(' closes it.
// A small group whose content was met before takes that content and is
// passed over; the first of its text is made and kept.
cell* parse_items(cell_store& store, const char* text, int64_t length, parse_space& space) {
    std::vector<cell*>& open_lists = space.open_lists;
    std::vector<int64_t>& small_closes = space.small_closes;
    open_lists.clear();
    small_closes.clear();
    space.clear();
    cell* list = nullptr;
    for (int64_t i = length - 1; i >= 0; i--) {
        if (text[i] == ')') {
            const int64_t open = small_group_start(text, i);
            if (open >= 0) {
                if (cell* content =
                        space.find({text + open + 1, static_cast<size_t>(i - open - 1)});
                    content != nullptr) {
                    list = store.make(group_mark, cell_store::share(content), list);
                    i = open;
                    continue;
                }
            }
            open_lists.push_back(list);
            small_closes.push_back(open >= 0 ? i : -1);
            list = nullptr;
        } else if (text[i] == '(') {
            cell* content = list;
            if (const int64_t close = small_closes.back(); close >= 0 && content != nullptr)
                space.keep({text + i + 1, static_cast<size_t>(close - i - 1)}, content);
            list = store.make(group_mark, content, open_lists.back());
            open_lists.pop_back();
            small_closes.pop_back();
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
