#include "copy.h"
#include "term.h"

// The content moves one place left, then the rest of the term with its NUL
// two places left.
int32_t recebeParenteses(char* texto, int32_t tamanho) {
    int32_t after_close = 1;
    casa_parenteses(texto, &after_close);
    int32_t close = after_close - 1;
    move_left(texto, texto + 1, close - 1);
    move_left(texto + close - 1, texto + after_close, tamanho - after_close + 1);
    return tamanho - 2;
}
