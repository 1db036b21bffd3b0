#include "rules.h"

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
        acha_argumento(source, &pos);
        ends->end[k] = pos;
    }
    return true;
}

// One rule step: the rule's result, then the remainder and a NUL.
int32_t rewrite(const char* source, int32_t length, char* destination, int32_t capacity,
                const rule_shape& rule) {
    item_ends ends;
    if (!scan_items(source, length, rule.items, &ends)) return missing_items;
    const int32_t remainder = ends.end[rule.items];
    int32_t new_length = length - remainder;
    for (const char* r = rule.result; *r != '\0'; r++)
        new_length += is_item_digit(*r) ? ends.length_of(item_number(*r)) : 1;
    if (new_length >= capacity) return new_length;
    char* p = destination;
    for (const char* r = rule.result; *r != '\0'; r++) {
        if (is_item_digit(*r)) {
            const int k = item_number(*r);
            p = copy_bytes(p, source + ends.end[k - 1], ends.length_of(k));
        } else {
            *p++ = *r;
        }
    }
    copy_bytes(p, source + remainder, length - remainder + 1);
    return new_length;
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
