#include "rules.h"

#include "copy.h"
#include "term.h"

namespace {

// The items of a rule, found by one scan from position 1: item k runs from
// e[k-1] up to e[k], and the remainder starts at e[n].
struct items {
    int32_t e[5];
    int32_t len(int k) const { return e[k] - e[k - 1]; }
};

// Scans n items; false when the term ends before the n-th.
bool scan_items(const char* origem, int32_t tamanho, int n, items* it) {
    it->e[0] = 1;
    int32_t pos = 1;
    for (int k = 1; k <= n; k++) {
        if (pos >= tamanho) return false;
        acha_argumento(origem, &pos);
        it->e[k] = pos;
    }
    return true;
}

// Writes item k at p; returns the end of what was written.
char* put_item(char* p, const char* origem, const items& it, int k) {
    return copy_bytes(p, origem + it.e[k - 1], it.len(k));
}

char* put_byte(char* p, char byte) {
    *p = byte;
    return p + 1;
}

// Writes the remainder after item n, with the NUL.
void put_remainder(char* p, const char* origem, int32_t tamanho, const items& it, int n) {
    copy_bytes(p, origem + it.e[n], tamanho - it.e[n] + 1);
}

}  // namespace

int32_t reduzI(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    if (tamanho < 2) return missing_items;
    int32_t novo = tamanho - 1;
    if (novo >= capacidade) return novo;
    copy_bytes(destino, origem + 1, tamanho);
    return novo;
}

int32_t reduzK(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 2, &it)) return missing_items;
    int32_t novo = tamanho - 1 - it.len(2);
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    put_remainder(p, origem, tamanho, it, 2);
    return novo;
}

int32_t reduzS(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 3, &it)) return missing_items;
    int32_t novo = tamanho + 1 + it.len(3);
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_item(p, origem, it, 3);
    p = put_byte(p, '(');
    p = put_item(p, origem, it, 2);
    p = put_item(p, origem, it, 3);
    p = put_byte(p, ')');
    put_remainder(p, origem, tamanho, it, 3);
    return novo;
}

int32_t reduzB(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 3, &it)) return missing_items;
    int32_t novo = tamanho + 1;
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_byte(p, '(');
    p = put_item(p, origem, it, 2);
    p = put_item(p, origem, it, 3);
    p = put_byte(p, ')');
    put_remainder(p, origem, tamanho, it, 3);
    return novo;
}

int32_t reduzC(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 3, &it)) return missing_items;
    int32_t novo = tamanho - 1;
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_item(p, origem, it, 3);
    p = put_item(p, origem, it, 2);
    put_remainder(p, origem, tamanho, it, 3);
    return novo;
}

int32_t reduzD(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 4, &it)) return missing_items;
    int32_t novo = tamanho + 3 + it.len(4);
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_byte(p, '(');
    p = put_item(p, origem, it, 2);
    p = put_item(p, origem, it, 4);
    p = put_byte(p, ')');
    p = put_byte(p, '(');
    p = put_item(p, origem, it, 3);
    p = put_item(p, origem, it, 4);
    p = put_byte(p, ')');
    put_remainder(p, origem, tamanho, it, 4);
    return novo;
}

int32_t reduzE(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 4, &it)) return missing_items;
    int32_t novo = tamanho + 1;
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_item(p, origem, it, 2);
    p = put_byte(p, '(');
    p = put_item(p, origem, it, 3);
    p = put_item(p, origem, it, 4);
    p = put_byte(p, ')');
    put_remainder(p, origem, tamanho, it, 4);
    return novo;
}

int32_t reduzF(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 4, &it)) return missing_items;
    int32_t novo = tamanho + 1;
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_byte(p, '(');
    p = put_item(p, origem, it, 2);
    p = put_item(p, origem, it, 4);
    p = put_byte(p, ')');
    p = put_item(p, origem, it, 3);
    put_remainder(p, origem, tamanho, it, 4);
    return novo;
}

int32_t reduzY(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    items it;
    if (!scan_items(origem, tamanho, 1, &it)) return missing_items;
    int32_t novo = tamanho + 2 + it.len(1);
    if (novo >= capacidade) return novo;
    char* p = put_item(destino, origem, it, 1);
    p = put_byte(p, '(');
    p = put_byte(p, 'Y');
    p = put_item(p, origem, it, 1);
    p = put_byte(p, ')');
    put_remainder(p, origem, tamanho, it, 1);
    return novo;
}

int itens_da_regra(char cabeca) {
    switch (cabeca) {
        case 'I':
        case 'Y':
            return 1;
        case 'K':
            return 2;
        case 'S':
        case 'B':
        case 'C':
            return 3;
        case 'D':
        case 'E':
        case 'F':
            return 4;
        default:
            return 0;
    }
}

bool tem_itens(const char* texto, int32_t tamanho, int n) {
    items it;
    return n <= 4 && scan_items(texto, tamanho, n, &it);
}
