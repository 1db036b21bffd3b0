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

// Whether a template byte stands for an item.
bool is_item(char m) { return m >= '1' && m <= '4'; }

// One rule step for a head whose rule consumes n items. The template lists
// the result: a digit k stands for item k, copied whole, and every other byte
// for itself. The remainder and a NUL follow it.
int32_t reescreve(const char* origem, int32_t tamanho, char* destino, int32_t capacidade, int n,
                  const char* molde) {
    items it;
    if (!scan_items(origem, tamanho, n, &it)) return missing_items;
    int32_t novo = tamanho - it.e[n];
    for (const char* m = molde; *m != '\0'; m++) novo += is_item(*m) ? it.len(*m - '0') : 1;
    if (novo >= capacidade) return novo;
    char* p = destino;
    for (const char* m = molde; *m != '\0'; m++) {
        if (is_item(*m)) {
            p = put_item(p, origem, it, *m - '0');
        } else {
            *p++ = *m;
        }
    }
    copy_bytes(p, origem + it.e[n], tamanho - it.e[n] + 1);
    return novo;
}

}  // namespace

// I needs no scan: its result is everything after the head.
int32_t reduzI(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    if (tamanho < 2) return missing_items;
    int32_t novo = tamanho - 1;
    if (novo >= capacidade) return novo;
    copy_bytes(destino, origem + 1, tamanho);
    return novo;
}

int32_t reduzK(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 2, "1");
}

int32_t reduzS(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 3, "13(23)");
}

int32_t reduzB(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 3, "1(23)");
}

int32_t reduzC(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 3, "132");
}

int32_t reduzD(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 4, "1(24)(34)");
}

int32_t reduzE(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 4, "12(34)");
}

int32_t reduzF(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 4, "1(24)3");
}

int32_t reduzY(const char* origem, int32_t tamanho, char* destino, int32_t capacidade) {
    return reescreve(origem, tamanho, destino, capacidade, 1, "1(Y1)");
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
