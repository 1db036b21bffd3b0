// The rewrite rules of the nine combinators, as rule_table lists them. Each
// takes the term at the start of source (length bytes, its head byte the
// rule's letter), and writes the result, the untouched remainder and a NUL
// from index 0 of destination, a buffer of capacity bytes that does not
// overlap source. Nothing after that NUL is touched.
//
// Each returns the length of the new term. When the term and its NUL would
// not fit in capacity bytes, nothing is written and the length it would
// have had is returned, so the caller sees a result >= capacity. When the
// head has fewer items than the rule consumes, nothing is written and
// missing_items is returned. The term must be balanced.
#pragma once

#include <cstdint>

constexpr int32_t missing_items = -1;

int32_t reduzI(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzK(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzS(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzB(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzC(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzD(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzE(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzF(const char* source, int32_t length, char* destination, int32_t capacity);
int32_t reduzY(const char* source, int32_t length, char* destination, int32_t capacity);

// Whether the head of the term of length bytes has at least `items` items.
bool has_items(const char* text, int32_t length, int items);
