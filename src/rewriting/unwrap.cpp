#include "kernels/dispatch.h"
#include "term.h"

// The content and its ')' move one place left as the group is scanned, then
// the rest of the term with its NUL two places left, over that ')'.
int32_t recebeParenteses(char* text, int32_t length) {
    int32_t after_close = 1;
    copy_group(text, text, &after_close, length);
    const int32_t close = after_close - 1;
    move_left(text + close - 1, text + after_close, length - after_close + 1);
    return length - 2;
}
