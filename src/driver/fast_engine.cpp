#include "fast_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "cell_text.h"

namespace {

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

}  // namespace

// The items run on from the top segment into the ones below it.
bool fast_engine::find_items(int items, rule_items* found) const {
    size_t segment = segments_.size() - 1;
    const cell* at = segments_[segment];
    found->item[0] = at;
    found->length = item_length(at);
    for (int k = 1; k <= items; k++) {
        at = at->next;
        if (at == nullptr) {
            if (segment == 0) return false;
            at = segments_[--segment];
        }
        found->item[k] = at;
        found->length += item_length(at);
    }
    found->last_segment = segment;
    found->remainder = at->next;
    return true;
}

int64_t fast_engine::result_length(const rule_items& found, const char* result) const {
    int64_t length = 0;
    for (const char* r = result; *r != '\0'; r++)
        length += is_item_digit(*r) ? item_length(found.item[item_number(*r)]) : 1;
    return length;
}

// The result is made from its last byte back, each new cell in front of the
// list after it: the term's remainder at the top level, a group's content
// inside parentheses. The items are shared, not copied.
void fast_engine::rewrite(const rule_items& found, const char* result) {
    cell* lists[max_result_depth + 1];
    int depth = 0;
    lists[0] = cell_store::share(found.remainder);
    for (const char* r = result + std::strlen(result); r-- != result;) {
        if (*r == ')') {
            lists[++depth] = nullptr;
        } else if (*r == '(') {
            cell* content = lists[depth--];
            lists[depth] = store_.make(group_mark, content, lists[depth]);
        } else if (is_item_digit(*r)) {
            const cell* item = found.item[item_number(*r)];
            lists[depth] = store_.make(item->atom, cell_store::share(item->content), lists[depth]);
        } else {
            lists[depth] = store_.make(*r, nullptr, lists[depth]);
        }
    }
    while (segments_.size() > found.last_segment + 1) {
        store_.release(segments_.back());
        segments_.pop_back();
    }
    store_.release(segments_.back());
    segments_.back() = lists[0];
}

// The group's content becomes a segment of its own above the rest of the
// top segment: no cell is made.
void fast_engine::unwrap() {
    cell* group = segments_.back();
    cell* rest = cell_store::share(group->next);
    cell* content = cell_store::share(group->content);
    store_.release(group);
    if (rest != nullptr)
        segments_.back() = rest;
    else
        segments_.pop_back();
    if (content != nullptr) segments_.push_back(content);
}

char* fast_engine::write_term(char* out) {
    for (size_t s = segments_.size(); s-- > 0;) out = write_items(segments_[s], out, resume_after_);
    return out;
}

// Every cell of a run is the term's, and no one else holds one: they are
// freed all at once.
void fast_engine::clear_term() {
    segments_.clear();
    store_.clear();
}

namespace {

// The most bytes of text a run counts as moved before its final term, so
// that with the cells (at most 32 bytes for each of the initial term's, fewer
// than 2^48, and largest_step_cells a step for largest_counted_steps steps)
// and the final term (shorter than largest_fast_capacity) its moved bytes
// stay within 63 bits.
constexpr int64_t largest_observed_bytes = int64_t{1} << 61;
static_assert(((int64_t{1} << 48) + largest_step_cells * largest_counted_steps) *
                      static_cast<int64_t>(sizeof(cell)) <=
                  INT64_MAX - largest_observed_bytes - largest_fast_capacity,
              "the fast engine's moved bytes would not stay within 63 bits");

}  // namespace

char* fast_engine::term(int64_t length) {
    char* room = text_.room(length + 1);
    if (room == nullptr) throw std::bad_alloc();
    return room;
}

run_record fast_engine::reduce(char* buffer, int64_t capacity, int64_t length, int64_t max_steps,
                               const step_observer* observer) {
    return run(buffer, capacity, length, max_steps, observer, buffer);
}

run_record fast_engine::reduce_own(int64_t capacity, int64_t length, int64_t max_steps,
                                   const step_observer* observer) {
    return run(text_.data(), capacity, length, max_steps, observer, nullptr);
}

// The final term goes to `out`, or to the engine's own text when out is null.
run_record fast_engine::run(const char* term, int64_t capacity, int64_t length, int64_t max_steps,
                            const step_observer* observer, char* out) {
    run_record rec = open_record(length);
    const int64_t made_before = store_.made_cells();
    const int64_t step_limit = counted_step_limit(max_steps);
    int64_t text_bytes = 0;
    try {
        if (cell* items = parse_items(store_, term, length, open_lists_); items != nullptr)
            segments_.push_back(items);
        for (;;) {
            if (length <= 1) {
                rec.stop = stop_reason::done;
                break;
            }
            const char head = segments_.back()->atom;
            int64_t next;
            if (head == group_mark) {
                if (rec.steps == step_limit || !counts_step(rec, length, 0)) [[unlikely]] {
                    rec.stop = rec.steps == step_limit ? stop_at_step_limit(max_steps, rec.steps)
                                                       : stop_reason::record_limit;
                    break;
                }
                unwrap();
                next = length - 2;
            } else {
                const rule_shape* rule = rule_of(head);
                if (rule == nullptr) {
                    rec.stop = stop_reason::no_rule;
                    break;
                }
                rule_items found;
                if (!find_items(rule->items, &found)) {
                    rec.stop = stop_reason::missing_items;
                    break;
                }
                if (rec.steps == step_limit || !counts_step(rec, length, 0)) [[unlikely]] {
                    rec.stop = rec.steps == step_limit ? stop_at_step_limit(max_steps, rec.steps)
                                                       : stop_reason::record_limit;
                    break;
                }
                next = length - found.length + result_length(found, rule->result);
                if (next >= capacity) [[unlikely]] {
                    rec.stop = stop_reason::capacity;
                    rec.refused_length = next;
                    break;
                }
                rewrite(found, rule->result);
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
        char* final_room = out;
        if (final_room == nullptr && rec.stop != stop_reason::memory)
            final_room = text_.room(length + 1);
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

run_record reduce_term_fast(char* buffer, int64_t capacity, int64_t length, int64_t max_steps,
                            const step_observer* observer) {
    fast_engine engine;
    return engine.reduce(buffer, capacity, length, max_steps, observer);
}
