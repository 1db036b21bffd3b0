#include "loop.h"

#include <utility>

#include "rewriting/rule_table.h"
#include "rewriting/rules.h"
#include "rewriting/term.h"

namespace {

// Why a term of two or more bytes stops when the step limit is reached: a
// head that could not step anyway stops for its own reason.
[[gnu::noinline]] stop_reason stop_at_limit(const char* term, int32_t length) {
    if (term[0] == '(') return stop_reason::max_steps;
    const rule_shape* rule = rule_of(term[0]);
    if (rule == nullptr) return stop_reason::no_rule;
    if (!has_items(term, length, rule->items)) return stop_reason::missing_items;
    return stop_reason::max_steps;
}

}  // namespace

// Deliberately one loop with one switch on the head byte; the bookkeeping is
// a few counters per step, against a pass over the whole term.
run_record reduce_term(char* current, char* other, int32_t capacity, int32_t length,
                       std::optional<int64_t> max_steps, const step_observer* observer) {
    run_record rec = open_record(length);
    const int64_t step_limit = counted_step_limit(max_steps);
    for (;;) {
        if (length <= 1) {
            rec.stop = stop_reason::done;
            break;
        }
        if (rec.steps == step_limit) [[unlikely]] {
            rec.stop = stop_at_limit(current, length);
            if (rec.stop == stop_reason::max_steps)
                rec.stop = stop_at_step_limit(max_steps, rec.steps);
            break;
        }
        const char head = current[0];
        int32_t next;
        switch (head) {
            case '(':
                // Checked before: the unwrapping changes the term in place.
                if (!counts_step(rec, length, length - 1)) [[unlikely]] {
                    rec.stop = stop_reason::record_limit;
                    goto stopped;
                }
                next = recebeParenteses(current, length);
                break;
            case 'I':
                next = reduzI(current, length, other, capacity);
                break;
            case 'K':
                next = reduzK(current, length, other, capacity);
                break;
            case 'S':
                next = reduzS(current, length, other, capacity);
                break;
            case 'B':
                next = reduzB(current, length, other, capacity);
                break;
            case 'C':
                next = reduzC(current, length, other, capacity);
                break;
            case 'D':
                next = reduzD(current, length, other, capacity);
                break;
            case 'E':
                next = reduzE(current, length, other, capacity);
                break;
            case 'F':
                next = reduzF(current, length, other, capacity);
                break;
            case 'Y':
                next = reduzY(current, length, other, capacity);
                break;
            default:
                rec.stop = stop_reason::no_rule;
                goto stopped;
        }
        if (next < 0) [[unlikely]] {
            rec.stop = stop_reason::missing_items;
            break;
        }
        if (next >= capacity) [[unlikely]] {
            rec.stop = stop_reason::capacity;
            rec.refused_length = next;
            break;
        }
        if (head != '(') {
            // An unwrapping was counted before it, in place.
            if (!counts_step(rec, length, next + 1)) [[unlikely]] {
                rec.stop = stop_reason::record_limit;
                break;
            }
            std::swap(current, other);
        }
        count_step(rec, head, length, next);
        rec.moved_bytes += next + 1;  // Costs no time (docs/notebook.md, 2026-12-18, a59a792).
        length = next;
        if (observer != nullptr)
            observer->after_step(observer->context, rec.steps, head, current, length);
    }
stopped:
    close_record(rec, length, current);
    return rec;
}
