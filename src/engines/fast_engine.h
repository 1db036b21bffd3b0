// The fast engine: the same steps, stops and record as reduce_term, on a term
// held as shared pieces (cell_store.h), so that a step costs about its head and
// its items, never the whole term.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cell_store.h"
#include "cell_text.h"
#include "content_cache.h"
#include "rewriting/rule_table.h"
#include "run_record.h"
#include "text_buffer.h"

// The largest capacity the fast engine takes: a step at most doubles a term
// and adds a few bytes (largest_step_growth), so every length it computes, a
// refused one included, stays within 63 bits.
struct step_growth {
    int factor;  // the most copies of one item in a result
    int bytes;   // the most bytes a result adds beyond its items' copies
};
inline constexpr step_growth largest_step_growth = [] {
    step_growth most{1, 0};
    for (const rule_shape& rule : rule_table) {
        int copies[max_rule_items + 1] = {};
        int bytes = -1;  // the head goes
        for (const char* r = rule.result; *r != '\0'; r++) {
            if (is_item_digit(*r))
                copies[item_number(*r)]++;
            else
                bytes++;
        }
        for (int k = 1; k <= rule.items; k++) most.factor = std::max(most.factor, copies[k]);
        most.bytes = std::max(most.bytes, bytes);
    }
    return most;
}();
inline constexpr int64_t largest_fast_capacity =
    (INT64_MAX - largest_step_growth.bytes) / largest_step_growth.factor;

// The most cells a step makes when the content of each item it copies out
// of a slice takes `content_cells`: one for each byte of its result but ')',
// those of the contents, and one for the rest of a slice after its items.
constexpr int step_cells(int content_cells) {
    int most = 0;
    for (const rule_shape& rule : rule_table) {
        int cells = 1;
        for (int k = 1; k <= rule.items; k++)
            for (const char* r = rule.result; *r != '\0'; r++)
                if (is_item_digit(*r) && item_number(*r) == k) {
                    cells += content_cells;
                    break;
                }
        for (const char* r = rule.result; *r != '\0'; r++) cells += *r != ')';
        most = std::max(most, cells);
    }
    return most;
}
// The most cells a step makes: a content is one slice, or the cells of a
// small group's content that the step keeps in the cache.
inline constexpr int largest_step_cells = step_cells(content_cache::most_content_cells);
// The most a step makes besides the contents it keeps, which are bounded a
// run (content_cache::most_kept_contents).
inline constexpr int largest_step_cells_unkept = step_cells(1);

// The head and the items its rule consumes, and where the term goes on
// after them. An item is a cell of its own, an atom or a group, or bytes
// of a slice.
struct rule_items {
    const cell* item[max_rule_items + 1];       // the item's cell, null for bytes of a slice
    const char* item_text[max_rule_items + 1];  // an item of a slice: its bytes
    // A small group of a slice that the result copies: its content's cells,
    // a reference of the step's; else null.
    cell* content[max_rule_items + 1];
    int64_t item_length[max_rule_items + 1];  // bytes of each item's text
    size_t last_segment;                      // the segment that holds the last item
    // What follows the last item in that segment: the list at remainder,
    // or, at an offset above 0, the rest of the slice at remainder from
    // that byte on, and the list after it.
    cell* remainder;
    int64_t remainder_offset;
    int64_t length;  // bytes of the head and the items
};

class fast_engine {
  public:
    // A group of the initial term longer than this is found once a run,
    // and kept; a shorter one is scanned the first time a step takes it
    // out, and its content kept by its text (content_cache).
    static constexpr int64_t near_group_bytes = content_cache::group_bytes;

    // Reduces `term`, whose texts are each at most capacity - 1 bytes long,
    // and leaves the final term and its NUL in the engine's own text, which
    // is as long as the longest text written: the observer's, the final
    // term. The initial term is read as one slice, where it is: it must stay
    // there, unchanged, until the run ends. A text that cannot be had
    // (text_buffer::room) stops the run for memory when the observer asks
    // for it, and leaves final_term null.
    run_record reduce(int64_t capacity, std::string_view term, std::optional<int64_t> max_steps,
                      const step_observer* observer);

    // The most bytes of cells the engine maps; a run that would need more
    // throws std::bad_alloc.
    void set_cell_budget(int64_t bytes) { store_.set_budget(bytes); }

    // The most bytes its own written text may take, below the memory
    // available; a text past it cannot be had. A seam for the tests, which
    // cannot wait for the machine's memory to run out.
    void set_text_budget(int64_t bytes) { text_.set_limit(bytes); }

    // The cells alive now: during a run, the term's; after it, none.
    int64_t live_cells() const { return store_.live_cells(); }

    // Where its cells start: the first chunk of its store, or null.
    const char* first_cell_chunk() const { return store_.first_chunk(); }

  private:
    int64_t group_at(const char* group, int64_t bytes, cell** content);
    int64_t far_group_at(const char* group, int64_t bytes);
    bool find_items(int rule, rule_items* found);
    int64_t result_length(const rule_items& found, int rule) const;
    void rewrite(const rule_items& found, int rule);
    void unwrap();
    void unwrap_slice();
    char* write_term(char* out);
    void clear_term();

    cell_store store_;
    // The term: lists whose texts, from the back of the vector to its front,
    // make the term's text. Each is held and none is empty.
    std::vector<cell*> segments_;
    write_space write_space_;
    // Each group of the initial term longer than near_group_bytes that a
    // step has met, and every such group inside it, by its '(', in the order
    // of the text: a group held in a shared slice is taken out again by
    // each copy, and the groups nested in it each in turn, but the text is
    // scanned for them once. A group is found by one pass that records the
    // groups inside it, with the '(' open at each depth of the pass and the
    // place in the table its group takes if it is long.
    struct far_group {
        const char* open;
        int64_t length;
    };
    std::vector<far_group> far_groups_;
    // The group after the last one found: a step that takes a far group
    // out most often takes the next one of the text after it.
    size_t next_far_group_ = 0;
    struct open_group {
        const char* open;
        size_t place;
    };
    std::vector<open_group> opens_;
    content_cache contents_;
    // The texts written: the observer's and the final term.
    text_buffer text_;
};
