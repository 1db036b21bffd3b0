#include "cell_text.h"

#include <algorithm>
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

cell* parse_space::shared_content(std::string_view text) const {
    for (size_t s = slot_of(text);; s = (s + 1) & (slots - 1)) {
        const slot& at = table_[s];
        if (at.length < 0) return nullptr;
        if (at.length == static_cast<int64_t>(text.size()) &&
            std::memcmp(at.text, text.data(), text.size()) == 0)
            return at.content;
    }
}

// A full table keeps no more: the groups past it are made, not shared.
void parse_space::share_content(std::string_view text, cell* content) {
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

static_assert(parse_space::small_group_bytes < 64, "a small group's length takes 6 bits");

// Each small group whose ')' is in [start, end), in the order of its ')'. Its
// '(' is at most small_group_bytes + 1 bytes before, so the pass starts that
// far before `start`; a ')' whose '(' is before that is not small.
void find_small_groups(const char* text, int64_t start, int64_t end, parse_space& space) {
    space.small_groups.clear();
    space.opens.clear();
    for (int64_t i = std::max<int64_t>(0, start - 1 - parse_space::small_group_bytes); i < end;
         i++) {
        if (text[i] == '(') {
            space.opens.push_back(i);
        } else if (text[i] == ')' && !space.opens.empty()) {
            const int64_t content = i - space.opens.back() - 1;
            space.opens.pop_back();
            if (content <= parse_space::small_group_bytes && i >= start)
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
//
// The text is taken a block at a time, its small groups found first, so that
// the working space is bounded by the block and not by the term: the stacks
// of a whole term's pass, grown and given back at each parse, had their
// pages faulted in afresh each time (13 % of T(200000)'s time in the kernel
// clearing them). For the same reason a group's cell is made at its ')' and
// finished at its '(': until then no one else holds it, and its content links
// to the group open around it and its length holds its ')' when it is small,
// else -1, so that the open groups take no space of their own.
cell* parse_items(cell_store& store, const char* text, int64_t length, parse_space& space) {
    space.clear();
    std::vector<uint64_t>& small_groups = space.small_groups;
    cell* list = nullptr;
    cell* open = nullptr;  // the innermost group open
    int64_t block_start = length;
    for (int64_t i = length - 1; i >= 0; i--) {
        if (i < block_start) {
            block_start = std::max<int64_t>(0, i + 1 - parse_space::block_bytes);
            find_small_groups(text, block_start, i + 1, space);
        }
        if (text[i] == ')') {
            int64_t small_open = -1;
            if (!small_groups.empty() && static_cast<int64_t>(small_groups.back() >> 6) == i) {
                small_open = i - 1 - static_cast<int64_t>(small_groups.back() & 63);
                small_groups.pop_back();
                if (cell* content = space.shared_content(
                        {text + small_open + 1, static_cast<size_t>(i - small_open - 1)});
                    content != nullptr) {
                    list = store.make(group_mark, cell_store::share(content), list);
                    // Its inner groups are passed over with it.
                    while (!small_groups.empty() &&
                           static_cast<int64_t>(small_groups.back() >> 6) > small_open)
                        small_groups.pop_back();
                    i = small_open;
                    continue;
                }
            }
            cell* group = store.make(group_mark, nullptr, list);
            group->content = open;
            group->length = small_open >= 0 ? i : -1;
            open = group;
            list = nullptr;
        } else if (text[i] == '(') {
            cell* group = open;
            open = group->content;
            if (const int64_t close = group->length; close >= 0 && list != nullptr)
                space.share_content({text + i + 1, static_cast<size_t>(close - i - 1)}, list);
            group->content = list;
            group->length = 2 + list_length(list) + list_length(group->next);
            list = group;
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
