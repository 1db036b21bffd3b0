// The rewrite rules of the nine combinators. Each takes the term at the head
// of origem (tamanho bytes, head byte its letter), and writes the reduct, the
// untouched remainder and a NUL from index 0 of destino, a buffer of
// capacidade bytes that does not overlap origem. Nothing after that NUL is
// touched.
//
// Each returns the length of the new term. When the term and its NUL would
// not fit in capacidade bytes, nothing is written and the length it would
// have had is returned, so the caller sees a result >= capacidade. When the
// head has fewer items than the rule consumes, nothing is written and
// missing_items is returned. The term must be balanced.
#pragma once

#include <cstdint>

constexpr int32_t missing_items = -1;

int32_t reduzI(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzK(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzS(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzB(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzC(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzD(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzE(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzF(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);
int32_t reduzY(const char* origem, int32_t tamanho, char* destino, int32_t capacidade);

// How many items the rule of this head consumes; 0 for a byte without a rule.
int itens_da_regra(char cabeca);

// Whether the head of the term has at least n items.
bool tem_itens(const char* texto, int32_t tamanho, int n);
