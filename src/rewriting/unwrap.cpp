#include "kernels/dispatch.h"
#include "term.h"

// The content moves one place left, then the rest of the term with its NUL
// two places left.
int32_t recebeParenteses(char* text, int32_t length) {
    int32_t after_close = 1;
    casa_parenteses(text, &after_close);
    int32_t close = after_close - 1;
    move_left(text, text + 1, close - 1);
    move_left(text + close - 1, text + after_close, length - after_close + 1);
    return length - 2;
}
