// The checks of a term's text before any step: that it fits, holds no NUL and
// balances, and the line end that a file of a term may hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Why a term of `length` bytes does not fit capacity bytes with its NUL; none
// when it fits.
std::optional<std::string> term_fit_fault(int64_t length, int64_t capacity);

// Why text cannot be reduced in capacity bytes: it does not fit with its NUL,
// holds a NUL, or has unbalanced parentheses; none when it can.
std::optional<std::string> term_text_fault(std::string_view text, int64_t capacity);

// Drops one trailing LF or CRLF, the line end that editors add.
std::string_view without_line_end(std::string_view text);
