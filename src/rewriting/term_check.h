// The checks of a term's text before any step: that it holds no NUL and
// balances, and the line end that a file of a term may hold. Whether it fits
// the capacity is the engine's check (term_fit_fault, engines/engine.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "term.h"

// Why text, of which survey_text found `survey`, cannot be reduced: it holds
// a NUL or has unbalanced parentheses; none when it can.
std::optional<std::string> term_text_fault(std::string_view text, const text_survey& survey);

// Drops one trailing LF or CRLF, the line end that editors add.
std::string_view without_line_end(std::string_view text);
