#include "fast_engine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "cell_text.h"
#include "rewriting/term.h"

namespace {

constexpr size_t rule_count = std::size(rule_table);

// Each head byte's rule in rule_table, or -1: one load a step, not a search.
constexpr std::array<int8_t, 256> rule_numbers = [] {
    std::array<int8_t, 256> numbers{};
    numbers.fill(-1);
    for (size_t r = 0; r < rule_count; r++)
        numbers[static_cast<unsigned char>(rule_table[r].head)] = static_cast<int8_t>(r);
    return numbers;
}();

// What a rule's result is made of: the copies of each item, and the bytes
// beyond them.
struct result_shape {
    int copies[max_rule_items + 1] = {};
    int bytes = 0;
};

constexpr std::array<result_shape, rule_count> result_shapes = [] {
    std::array<result_shape, rule_count> shapes{};
    for (size_t r = 0; r < rule_count; r++)
        for (const char* b = rule_table[r].result; *b != '\0'; b++) {
            if (is_item_digit(*b))
                shapes[r].copies[item_number(*b)]++;
            else
                shapes[r].bytes++;
        }
    return shapes;
}();

constexpr size_t result_size(size_t rule) {
    return std::char_traits<char>::length(rule_table[rule].result);
}

// The result of rule R made from its byte at Pos back to its first, at the
// nesting Depth of that byte, each new cell in front of lists[Depth]: the
// term's remainder at the top level, a group's content inside parentheses.
// The items' contents are shared, not copied: a group taken out of a slice
// has its content in contents, made once. Unrolled at compile time, so that
// each rule makes its cells with no loop over its text.
template <size_t R, int Pos, int Depth>
inline void make_result_from(cell_store& store, const rule_items& found, cell* const* contents,
                             cell** lists) {
    if constexpr (Pos >= 0) {
        constexpr char byte = rule_table[R].result[Pos];
        if constexpr (byte == ')') {
            lists[Depth + 1] = nullptr;
            make_result_from<R, Pos - 1, Depth + 1>(store, found, contents, lists);
        } else if constexpr (byte == '(') {
            lists[Depth - 1] = store.make(group_mark, lists[Depth], lists[Depth - 1]);
            make_result_from<R, Pos - 1, Depth - 1>(store, found, contents, lists);
        } else if constexpr (is_item_digit(byte)) {
            constexpr int k = item_number(byte);
            if (const cell* copied = found.item[k]; copied != nullptr)
                lists[Depth] =
                    store.make(copied->atom, cell_store::share(copied->content), lists[Depth]);
            else if (found.item_length[k] == 1)
                lists[Depth] = store.make(found.item_text[k][0], nullptr, lists[Depth]);
            else
                lists[Depth] = store.make(group_mark, cell_store::share(contents[k]), lists[Depth]);
            make_result_from<R, Pos - 1, Depth>(store, found, contents, lists);
        } else {
            lists[Depth] = store.make(byte, nullptr, lists[Depth]);
            make_result_from<R, Pos - 1, Depth>(store, found, contents, lists);
        }
    }
}

// The deepest nesting of parentheses in any rule's result.
constexpr int max_result_depth = [] {
    int most = 0;
    for (const rule_shape& rule : rule_table) {
        int depth = 0;
        for (const char* r = rule.result; *r != '\0'; r++) {
            depth += *r == '(' ? 1 : *r == ')' ? -1 : 0;
            most = std::max(most, depth);
        }
    }
    return most;
}();

// Rule R's result in front of `remainder`, whose reference it takes over,
// and over the step's references to the kept contents of small groups. The
// content of any other group taken out of a slice is made only when the
// result copies the group, as a slice.
template <size_t R>
cell* make_result(cell_store& store, const rule_items& found, cell* remainder) {
    cell* contents[max_rule_items + 1];
    for (int k = 1; k <= rule_table[R].items; k++) {
        contents[k] = found.content[k];
        if (contents[k] == nullptr && result_shapes[R].copies[k] > 0 && found.item[k] == nullptr &&
            found.item_length[k] > 2)
            contents[k] =
                store.make_slice(found.item_text[k] + 1, found.item_length[k] - 2, nullptr);
    }
    cell* lists[max_result_depth + 1];
    lists[0] = remainder;
    make_result_from<R, static_cast<int>(result_size(R)) - 1, 0>(store, found, contents, lists);
    for (int k = 1; k <= rule_table[R].items; k++) store.release(contents[k]);
    return lists[0];
}

using result_maker = cell* (*)(cell_store&, const rule_items&, cell*);

constexpr std::array<result_maker, rule_count> result_makers =
    []<size_t... R>(std::index_sequence<R...>) {
    return std::array<result_maker, rule_count>{&make_result<R>...};
}
(std::make_index_sequence<rule_count>{});

}  // namespace

// The group at `group`, within the `bytes` of its slice from there, found by
// its key: a small one's length and content as kept, the first time by a
// scan; a longer one's length in the table of far groups. When `content` is
// not null, the caller takes a reference to a small group's content there.
[[gnu::always_inline]] inline int64_t fast_engine::group_at(const char* group, int64_t bytes,
                                                            cell** content) {
    const content_cache::key text = content_cache::key_of(group, bytes);
    content_cache::slot& kept = contents_.slot_of(text);
    if (kept.text != text) [[unlikely]] {
        const int64_t near = group_length(group, std::min(bytes, near_group_bytes));
        // A small group not copied is not worth its cells.
        if (near > 0 && (content == nullptr || !contents_.may_keep())) return near;
        contents_.keep(kept, text, group, near, store_);
    }
    if (kept.length == 0) return far_group_at(group, bytes);
    if (content != nullptr) *content = cell_store::share(kept.content);
    return kept.length;
}

// A group longer than near_group_bytes, within the `bytes` of its slice from
// there: from the one after the last found, else by a search of those found,
// else by a pass over the parentheses of the text that finds it and every
// such group inside it.
int64_t fast_engine::far_group_at(const char* group, int64_t bytes) {
    if (next_far_group_ < far_groups_.size() && far_groups_[next_far_group_].open == group)
        return far_groups_[next_far_group_++].length;
    const auto by_open = [](const far_group& a, const far_group& b) { return a.open < b.open; };
    const auto known =
        std::lower_bound(far_groups_.begin(), far_groups_.end(), far_group{group, 0}, by_open);
    if (known != far_groups_.end() && known->open == group) {
        next_far_group_ = static_cast<size_t>(known - far_groups_.begin()) + 1;
        return known->length;
    }
    // The pass finds the groups in the order of their ')', and puts each
    // long one at its place in the order of the text: after the long ones
    // that closed before its '(', and the groups still open around it then,
    // which are longer than it and so long too.
    const size_t before = far_groups_.size();
    size_t closed_far = before;
    opens_.clear();
    int64_t length = 0;
    for (int64_t block = 0; length == 0; block += text_block_bytes) {
        for (uint32_t bits = parenthesis_bits(group + block, bytes - block);
             bits != 0 && length == 0; bits &= bits - 1) {
            const int64_t i = block + __builtin_ctz(bits);
            if (group[i] == '(') {
                opens_.push_back({group + i, closed_far + opens_.size()});
                continue;
            }
            const open_group closed = opens_.back();
            opens_.pop_back();
            if (const int64_t closed_bytes = group + i + 1 - closed.open;
                closed_bytes > near_group_bytes) {
                if (closed.place >= far_groups_.size()) far_groups_.resize(closed.place + 1);
                far_groups_[closed.place] = {closed.open, closed_bytes};
                closed_far++;
            }
            if (opens_.empty()) length = i + 1;
        }
    }
    // Those of a group met before come after them, when they are not in it.
    const auto found = far_groups_.begin() + static_cast<std::ptrdiff_t>(before);
    if (before > 0 && found != far_groups_.end() && found->open < (found - 1)->open) {
        std::inplace_merge(far_groups_.begin(), found, far_groups_.end(), by_open);
        far_groups_.erase(
            std::unique(far_groups_.begin(), far_groups_.end(),
                        [](const far_group& a, const far_group& b) { return a.open == b.open; }),
            far_groups_.end());
    }
    next_far_group_ = static_cast<size_t>(
        std::upper_bound(far_groups_.begin(), far_groups_.end(), far_group{group, 0}, by_open) -
        far_groups_.begin());
    return length;
}

// The items run on from the head into the lists below it, cell by cell; a
// slice gives its items one by one, a group's end found by group_at. An
// item's length is its cell's less the rest's, read from the cell that the
// walk goes to next: a group's content is not read.
[[gnu::always_inline]] inline bool fast_engine::find_items(int rule, rule_items* found) {
    const int items = rule_table[rule].items;
    const result_shape& shape = result_shapes[static_cast<size_t>(rule)];
    size_t segment = segments_.size() - 1;
    cell* at = segments_[segment];
    int64_t offset = 0;  // in a slice at `at`, the bytes already taken
    if (at->atom == slice_mark && own_length(at) > 1)
        offset = 1;
    else
        at = at->next;
    found->length = 1;  // the head, an atom
    for (int k = 1; k <= items; k++) {
        if (at == nullptr) {
            if (segment == 0) return false;
            at = segments_[--segment];
        }
        int64_t length;
        if (at->atom == slice_mark) {
            const int64_t own = own_length(at);
            const char* const text = at->text + offset;
            found->content[k] = nullptr;
            length = *text == '(' ? group_at(text, own - offset,
                                             shape.copies[k] > 0 ? &found->content[k] : nullptr)
                                  : 1;
            found->item[k] = nullptr;
            found->item_text[k] = text;
            offset += length;
            if (offset == own) {
                at = at->next;
                offset = 0;
            }
        } else {
            found->item[k] = at;
            found->content[k] = nullptr;
            length = own_length(at);
            at = at->next;
        }
        found->item_length[k] = length;
        found->length += length;
    }
    found->last_segment = segment;
    found->remainder = at;
    found->remainder_offset = offset;
    return true;
}

[[gnu::always_inline]] inline int64_t fast_engine::result_length(const rule_items& found,
                                                                 int rule) const {
    const result_shape& shape = result_shapes[static_cast<size_t>(rule)];
    int64_t length = shape.bytes;
    for (int k = 1; k <= rule_table[rule].items; k++)
        length += shape.copies[k] * found.item_length[k];
    return length;
}

[[gnu::always_inline]] inline void fast_engine::rewrite(const rule_items& found, int rule) {
    cell* remainder = found.remainder;
    if (const int64_t offset = found.remainder_offset; offset == 0)
        cell_store::share(remainder);
    else
        remainder = store_.make_slice(remainder->text + offset, own_length(remainder) - offset,
                                      cell_store::share(remainder->next));
    cell* const result = result_makers[static_cast<size_t>(rule)](store_, found, remainder);
    while (segments_.size() > found.last_segment + 1) {
        store_.release(segments_.back());
        segments_.pop_back();
    }
    store_.release(segments_.back());
    segments_.back() = result;
}

// The group's content becomes a segment of its own above the rest of the
// top segment: no cell is made. A group held by the term alone gives its
// references to its rest and content over as it goes.
[[gnu::always_inline]] inline void fast_engine::unwrap() {
    cell* group = segments_.back();
    cell* rest;
    cell* content;
    if (group->refs == 1) {
        rest = group->next;
        content = group->content;
        store_.free_one(group);
    } else {
        rest = cell_store::share(group->next);
        content = cell_store::share(group->content);
        group->refs--;
    }
    if (rest != nullptr)
        segments_.back() = rest;
    else
        segments_.pop_back();
    if (content != nullptr) segments_.push_back(content);
}

// A slice's head is a group: its content becomes a segment of its own, the
// cells of a small group's or a slice, and the rest of the slice after the
// group another.
void fast_engine::unwrap_slice() {
    cell* const slice = segments_.back();
    const int64_t own = own_length(slice);
    cell* content = nullptr;
    const int64_t group = group_at(slice->text, own, &content);
    cell* const rest = group == own ? cell_store::share(slice->next)
                                    : store_.make_slice(slice->text + group, own - group,
                                                        cell_store::share(slice->next));
    if (content == nullptr && group > 2)
        content = store_.make_slice(slice->text + 1, group - 2, nullptr);
    store_.release(slice);
    if (rest != nullptr)
        segments_.back() = rest;
    else
        segments_.pop_back();
    if (content != nullptr) segments_.push_back(content);
}

char* fast_engine::write_term(char* out) {
    write_space_.start_text(out);
    for (size_t s = segments_.size(); s-- > 0;) out = write_items(segments_[s], out, write_space_);
    return out;
}

// Every cell of a run is the term's, and no one else holds one: they are
// freed all at once.
void fast_engine::clear_term() {
    segments_.clear();
    far_groups_.clear();
    next_far_group_ = 0;
    contents_.clear();
    store_.clear();
}

namespace {

// The most bytes of text a run counts as moved before its final term, so
// that with the cells (the initial term's one, largest_step_cells_unkept a
// step for largest_counted_steps steps, and the contents the cache keeps)
// and the final term (shorter than largest_fast_capacity) its moved bytes
// stay within 63 bits.
constexpr int64_t largest_observed_bytes = int64_t{1} << 59;
static_assert((1 + largest_step_cells_unkept * largest_counted_steps +
               content_cache::most_kept_contents * content_cache::most_content_cells) *
                      static_cast<int64_t>(sizeof(cell)) <=
                  INT64_MAX - largest_observed_bytes - largest_fast_capacity,
              "the fast engine's moved bytes would not stay within 63 bits");

}  // namespace

run_record fast_engine::reduce(int64_t capacity, std::string_view term,
                               std::optional<int64_t> max_steps, const step_observer* observer) {
    int64_t length = static_cast<int64_t>(term.size());
    run_record rec = open_record(length);
    const int64_t made_before = store_.made_cells();
    const int64_t step_limit = counted_step_limit(max_steps);
    int64_t text_bytes = 0;
    // Whether the step limit or the record's stops the run before one more
    // step from a term of `length` bytes, once its head is known to step.
    const auto limit_stops_step = [&] {
        if (rec.steps == step_limit)
            rec.stop = stop_at_step_limit(max_steps, rec.steps);
        else if (!counts_step(rec, length, 0))
            rec.stop = stop_reason::record_limit;
        else
            return false;
        return true;
    };
    try {
        if (length > 0) segments_.push_back(store_.make_slice(term.data(), length, nullptr));
        for (;;) {
            if (length <= 1) {
                rec.stop = stop_reason::done;
                break;
            }
            const cell* const top = segments_.back();
            const char head = top->atom == slice_mark ? top->text[0] : top->atom;
            int64_t next;
            if (head == group_mark) {
                if (limit_stops_step()) [[unlikely]]
                    break;
                if (top->atom == slice_mark)
                    unwrap_slice();
                else
                    unwrap();
                next = length - 2;
            } else {
                const int rule = rule_numbers[static_cast<unsigned char>(head)];
                if (rule < 0) {
                    rec.stop = stop_reason::no_rule;
                    break;
                }
                rule_items found;
                if (!find_items(rule, &found)) {
                    rec.stop = stop_reason::missing_items;
                    break;
                }
                if (limit_stops_step()) [[unlikely]]
                    break;
                next = length - found.length + result_length(found, rule);
                if (next >= capacity) [[unlikely]] {
                    rec.stop = stop_reason::capacity;
                    rec.refused_length = next;
                    break;
                }
                rewrite(found, rule);
            }
            count_step(rec, head, length, next);
            length = next;
            if (observer != nullptr) {
                const char* text = nullptr;
                if (observer->wants_text) {
                    if (text_bytes > largest_observed_bytes - (length + 1)) [[unlikely]] {
                        rec.stop = stop_reason::record_limit;
                        break;
                    }
                    char* room = text_.room(length + 1);
                    if (room == nullptr) [[unlikely]] {
                        rec.stop = stop_reason::memory;
                        break;
                    }
                    *write_term(room) = '\0';
                    text_bytes += length + 1;
                    text = room;
                }
                observer->after_step(observer->context, rec.steps, head, text, length);
            }
        }
        char* const final_room = rec.stop == stop_reason::memory ? nullptr : text_.room(length + 1);
        if (final_room != nullptr) {
            *write_term(final_room) = '\0';
            text_bytes += length + 1;
        } else {
            rec.memory_available = text_.memory_available();
        }
        clear_term();
        close_record(rec, length, final_room);
    } catch (...) {
        clear_term();
        throw;
    }
    rec.moved_bytes =
        (store_.made_cells() - made_before) * static_cast<int64_t>(sizeof(cell)) + text_bytes;
    return rec;
}
