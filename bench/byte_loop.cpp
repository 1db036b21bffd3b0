#include "byte_loop.h"

#include <utility>

namespace {

// Steps over the item at *pos.
void item(const char* t, int32_t* pos) {
    if (t[(*pos)++] != '(') return;
    int32_t depth = 1;
    while (depth != 0) {
        char ch = t[(*pos)++];
        if (ch == '(') depth++;
        if (ch == ')') depth--;
    }
}

// Copies the source bytes [from, to) to d; returns the end of what was written.
char* put(char* d, const char* s, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; i++) *d++ = s[i];
    return d;
}

// Copies the source from `from` up to and including its NUL.
void put_rest(char* d, const char* s, int32_t from) {
    while ((*d++ = s[from++]) != '\0') {
    }
}

// The items each head consumes, written out again here rather than read from
// the rule table, so that the yardstick stays an independent transcription.
int items_of(char head) {
    switch (head) {
        case 'I':
        case 'Y':
            return 1;
        case 'K':
            return 2;
        case 'S':
        case 'B':
        case 'C':
            return 3;
        default:
            return 4;
    }
}

// Rewrites the head of s into d by the rule of its letter; e[k] ends item k.
void rewrite(const char* s, char* d) {
    int32_t e[5] = {1, 1, 1, 1, 1};
    int n = items_of(s[0]);
    for (int k = 1; k <= n; k++) {
        e[k] = e[k - 1];
        item(s, &e[k]);
    }
    auto x = [&](char* p, int k) { return put(p, s, e[k - 1], e[k]); };
    char* p = d;
    switch (s[0]) {
        case 'I':
        case 'K':
            p = x(p, 1);
            break;
        case 'S':
            p = x(p, 1);
            p = x(p, 3);
            *p++ = '(';
            p = x(p, 2);
            p = x(p, 3);
            *p++ = ')';
            break;
        case 'B':
            p = x(p, 1);
            *p++ = '(';
            p = x(p, 2);
            p = x(p, 3);
            *p++ = ')';
            break;
        case 'C':
            p = x(p, 1);
            p = x(p, 3);
            p = x(p, 2);
            break;
        case 'D':
            p = x(p, 1);
            *p++ = '(';
            p = x(p, 2);
            p = x(p, 4);
            *p++ = ')';
            *p++ = '(';
            p = x(p, 3);
            p = x(p, 4);
            *p++ = ')';
            break;
        case 'E':
            p = x(p, 1);
            p = x(p, 2);
            *p++ = '(';
            p = x(p, 3);
            p = x(p, 4);
            *p++ = ')';
            break;
        case 'F':
            p = x(p, 1);
            *p++ = '(';
            p = x(p, 2);
            p = x(p, 4);
            *p++ = ')';
            p = x(p, 3);
            break;
        case 'Y':
            p = x(p, 1);
            *p++ = '(';
            *p++ = 'Y';
            p = x(p, 1);
            *p++ = ')';
            break;
    }
    put_rest(p, s, e[n]);
}

// Removes the head group's parentheses in place.
void unwrap(char* t) {
    int32_t after = 0;
    item(t, &after);
    int32_t i = 0;
    for (; i < after - 2; i++) t[i] = t[i + 1];
    while ((t[i] = t[i + 2]) != '\0') i++;
}

}  // namespace

char* byte_loop_step(char* current, char* other) {
    if (current[0] == '(') {
        unwrap(current);
        return current;
    }
    rewrite(current, other);
    return other;
}

char* reduz_byte_loop(char* current, char* other, int64_t* steps) {
    *steps = 0;
    while (current[0] != '\0' && current[1] != '\0') {
        if (byte_loop_step(current, other) == other) std::swap(current, other);
        ++*steps;
    }
    return current;
}
