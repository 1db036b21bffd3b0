// The initial term, from the option that names it, checked before any step.
#pragma once

#include <cstdint>
#include <string_view>

#include "options.h"

// Writes the term that the options name, and its NUL, from the start of
// buffer (the options' capacity in bytes); returns its length. Throws
// cli_error with exit_bad_input when the file cannot be read, or when the
// term holds a NUL, does not fit with its NUL, or has unbalanced parentheses.
int64_t load_term(const cli_options& options, char* buffer);

// Drops one trailing LF or CRLF, the line end that editors add.
std::string_view without_line_end(std::string_view text);

// Throws cli_error with exit_bad_input unless text and its NUL fit capacity
// bytes, text holds no NUL and its parentheses balance.
void check_term(std::string_view text, int64_t capacity);
