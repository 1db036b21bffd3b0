#include "kernels/dispatch.h"
#include "term.h"

int32_t casa_parenteses(const char* text, int32_t* pos, int32_t length) {
    return kernel_set_in_use->scan(text, pos, length);
}

void acha_argumento(const char* text, int32_t* pos, int32_t length) {
    if (text[*pos] != '(') {
        ++*pos;
        return;
    }
    ++*pos;
    casa_parenteses(text, pos, length);
}

// The first unclosed '(' is the last one that opened at depth zero, since the
// depth never came back to zero after it.
int64_t check_parentheses(const char* text, int64_t length) {
    int64_t depth = 0;
    int64_t last_top_open = -1;
    for (int64_t i = 0; i < length; i++) {
        if (text[i] == '(') {
            if (depth == 0) last_top_open = i;
            depth++;
        } else if (text[i] == ')') {
            if (depth == 0) return i;
            depth--;
        }
    }
    return depth == 0 ? -1 : last_top_open;
}
