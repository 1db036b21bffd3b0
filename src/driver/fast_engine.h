// The fast engine: the same steps, stops and record as reduce_term, on a term
// held as shared pieces (cell_store.h), so that a step costs about its head and
// its items, never the whole term.
#pragma once

#include <cstdint>
#include <vector>

#include "cell_store.h"
#include "loop.h"
#include "rewriting/rule_table.h"

class fast_engine {
  public:
    // As reduce_term_fast.
    run_record reduce(char* buffer, int64_t capacity, int64_t length, int64_t max_steps,
                      const step_observer* observer);

    // The cells alive now: during a run, the term's; after it, none.
    int64_t live_cells() const { return store_.live_cells(); }

  private:
    // The head and the items its rule consumes, and where the term goes on
    // after them.
    struct rule_items {
        const cell* item[max_rule_items + 1];  // item[0] is the head
        size_t last_segment;                   // the segment that holds the last item
        cell* remainder;                       // what follows it in that segment
        int64_t length;                        // bytes of the head and the items
    };

    bool find_items(int items, rule_items* found) const;
    int64_t result_length(const rule_items& found, const char* result) const;
    void rewrite(const rule_items& found, const char* result);
    void unwrap();
    char* write_term(char* out);
    void release_term();

    cell_store store_;
    // The term: lists whose texts, from the back of the vector to its front,
    // make the term's text. Each is held and none is empty.
    std::vector<cell*> segments_;
    std::vector<cell*> open_lists_;
    std::vector<const cell*> resume_after_;
    std::vector<char> observed_text_;
};

// Reduces the term of `length` bytes at the start of `buffer` (capacity bytes,
// the term NUL-terminated and balanced, shorter than capacity) as reduce_term
// does, and leaves the final term and its NUL at the start of the same buffer;
// the record's final_term points there. The capacity is not bound to 2^30.
run_record reduce_term_fast(char* buffer, int64_t capacity, int64_t length, int64_t max_steps,
                            const step_observer* observer);
