#include "cell_text.h"

#include <cstring>

// Eight bytes at a time: the contents are at most small_group_bytes long.
size_t parse_space::slot_of(std::string_view text) {
    uint64_t hash = 14695981039346656037u ^ text.size();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ word) * 1099511628211u;
    }
    for (; i < text.size(); i++)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211u;
    return static_cast<size_t>(hash ^ (hash >> 29)) & (slots - 1);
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

template <typename T>
void release_if_large(std::vector<T>& list) {
    if (list.capacity() * sizeof(T) > (size_t{1} << 16)) std::vector<T>().swap(list);
}

}  // namespace

void parse_space::release_large() {
    release_if_large(open_lists);
    release_if_large(small_closes);
    release_if_large(small_groups);
    release_if_large(opens);
}

namespace {

static_assert(parse_space::small_group_bytes < 64, "a small group's length takes 6 bits");

// Each small group of the text, in the order of its ')'.
void find_small_groups(const char* text, int64_t length, parse_space& space) {
    space.small_groups.clear();
    space.opens.clear();
    for (int64_t i = 0; i < length; i++) {
        if (text[i] == '(') {
            space.opens.push_back(i);
        } else if (text[i] == ')') {
            const int64_t content = i - space.opens.back() - 1;
            space.opens.pop_back();
            if (content <= parse_space::small_group_bytes)
                space.small_groups.push_back(static_cast<uint64_t>(i) << 6 |
                                             static_cast<uint64_t>(content));
        }
    }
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
    find_small_groups(text, length, space);
    // The ')' are met from the last, so the small groups are taken from the
    // back; a shared group's inner ones are passed over with it.
    std::vector<uint64_t>& small_groups = space.small_groups;
    cell* list = nullptr;
    for (int64_t i = length - 1; i >= 0; i--) {
        if (text[i] == ')') {
            int64_t open = -1;
            if (!small_groups.empty() && static_cast<int64_t>(small_groups.back() >> 6) == i) {
                open = i - 1 - static_cast<int64_t>(small_groups.back() & 63);
                small_groups.pop_back();
                if (cell* content =
                        space.find({text + open + 1, static_cast<size_t>(i - open - 1)});
                    content != nullptr) {
                    list = store.make(group_mark, cell_store::share(content), list);
                    while (!small_groups.empty() &&
                           static_cast<int64_t>(small_groups.back() >> 6) > open)
                        small_groups.pop_back();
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
    space.release_large();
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
