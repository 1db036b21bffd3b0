#include "rules.h"

#include <algorithm>
#include <cstdint>

#include "kernels/dispatch.h"
#include "rule_table.h"
#include "term.h"

namespace {

// Where the items of a rule lie, found by one scan from position 1: item k
// runs from end[k-1] up to end[k], and the remainder starts at end[items].
struct item_ends {
    int32_t end[max_rule_items + 1];
    int32_t length_of(int k) const { return end[k] - end[k - 1]; }
};

// Scans `items` items; false when the term ends before the last of them.
bool scan_items(const char* source, int32_t length, int items, item_ends* ends) {
    ends->end[0] = 1;
    int32_t pos = 1;
    for (int k = 1; k <= items; k++) {
        if (pos >= length) return false;
        acha_argumento(source, &pos, length);
        ends->end[k] = pos;
    }
    return true;
}

// What the new length is made of once every item but the last is known: the
// bytes that do not depend on the last item, and how many times the result
// copies it. The new length is fixed + (copies_of_last - 1) times the last
// item's length, which is at most rest, the bytes from its start on.
struct result_shape {
    int64_t fixed;
    int copies_of_last;
    int64_t rest;

    int64_t length_with_last(int64_t last_length) const {
        return fixed + (copies_of_last - 1) * last_length;
    }
    int64_t longest() const { return fixed + std::max(copies_of_last - 1, 0) * rest; }
};

result_shape shape_of(const char* result, int last, const item_ends& ends, int32_t length) {
    result_shape shape{0, 0, length - ends.end[last - 1]};
    shape.fixed = shape.rest;
    for (const char* r = result; *r != '\0'; r++) {
        if (!is_item_digit(*r)) {
            shape.fixed++;
        } else if (item_number(*r) == last) {
            shape.copies_of_last++;
        } else {
            shape.fixed += ends.length_of(item_number(*r));
        }
    }
    return shape;
}

// Copies the item that starts at `from` to p, finding its end as it copies,
// which goes to *end; returns the end of what was written.
char* copy_item_finding_its_end(char* p, const char* source, int32_t length, int32_t from,
                                int32_t* end) {
    *p = source[from];
    if (source[from] != '(') {
        *end = from + 1;
        return p + 1;
    }
    int32_t pos = from + 1;
    copy_group(p + 1, source, &pos, length);
    *end = pos;
    return p + (pos - from);
}

// Writes the rule's result, then the remainder and a NUL, and returns the new
// length. Unless last_known, the last item's end is found where the result
// first copies it, by copying it as it is scanned, or after the result, for a
// rule that drops it.
int32_t write_result(const char* source, int32_t length, char* destination, const rule_shape& rule,
                     item_ends* ends, bool last_known) {
    const int last = rule.items;
    char* p = destination;
    for (const char* r = rule.result; *r != '\0'; r++) {
        if (!is_item_digit(*r)) {
            *p++ = *r;
            continue;
        }
        const int k = item_number(*r);
        if (k == last && !last_known) {
            p = copy_item_finding_its_end(p, source, length, ends->end[last - 1], &ends->end[last]);
            last_known = true;
        } else {
            p = copy_bytes(p, source + ends->end[k - 1], ends->length_of(k));
        }
    }
    if (!last_known) {
        ends->end[last] = ends->end[last - 1];
        acha_argumento(source, &ends->end[last], length);
    }
    const int32_t remainder = ends->end[last];
    p = copy_bytes(p, source + remainder, length - remainder + 1);
    return static_cast<int32_t>(p - destination - 1);
}

// One rule step. The items before the last are scanned first: once the last
// one starts before the end, every item is there. Then, where the result
// fits whatever the last item's length, it is written at once, the last
// item scanned as it is copied; otherwise the last item is scanned first,
// and a result that does not fit is refused unwritten.
int32_t rewrite(const char* source, int32_t length, char* destination, int32_t capacity,
                const rule_shape& rule) {
    const int last = rule.items;
    item_ends ends;
    if (!scan_items(source, length, last - 1, &ends) || ends.end[last - 1] >= length)
        return missing_items;
    const result_shape shape = shape_of(rule.result, last, ends, length);
    if (shape.longest() < capacity)
        return write_result(source, length, destination, rule, &ends, false);
    ends.end[last] = ends.end[last - 1];
    acha_argumento(source, &ends.end[last], length);
    const int64_t new_length = shape.length_with_last(ends.length_of(last));
    if (new_length >= capacity)
        return static_cast<int32_t>(std::min<int64_t>(new_length, INT32_MAX));
    return write_result(source, length, destination, rule, &ends, true);
}

}  // namespace

// I needs no scan: its result is everything after the head.
int32_t reduzI(const char* source, int32_t length, char* destination, int32_t capacity) {
    if (length < 2) return missing_items;
    int32_t new_length = length - 1;
    if (new_length >= capacity) return new_length;
    copy_bytes(destination, source + 1, length);
    return new_length;
}

int32_t reduzK(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('K'));
}

int32_t reduzS(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('S'));
}

int32_t reduzB(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('B'));
}

int32_t reduzC(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('C'));
}

int32_t reduzD(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('D'));
}

int32_t reduzE(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('E'));
}

int32_t reduzF(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('F'));
}

int32_t reduzY(const char* source, int32_t length, char* destination, int32_t capacity) {
    return rewrite(source, length, destination, capacity, *rule_of('Y'));
}

bool has_items(const char* text, int32_t length, int items) {
    item_ends ends;
    return items <= max_rule_items && scan_items(text, length, items, &ends);
}
