/*
 * Reports a text's first fault, looking for a NUL before parentheses, and trims a line end by
 * narrowing the caller's view without copying.
 */
#include "term_check.h"

#include "term.h"

std::optional<std::string> term_text_fault(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        return "NUL byte in the term at offset " + std::to_string(nul);
    const int64_t offset = check_parentheses(text.data(), static_cast<int64_t>(text.size()));
    if (offset < 0) return std::nullopt;
    const char* what =
        text[static_cast<size_t>(offset)] == ')' ? "')' without its '('" : "'(' never closed";
    return "unbalanced parentheses: " + std::string(what) + " at offset " + std::to_string(offset);
}

std::string_view without_line_end(std::string_view text) {
    // CRLF is tested first because it also ends in LF: "K\r\n" would otherwise keep its CR.
    if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
    if (text.ends_with('\n')) return text.substr(0, text.size() - 1);
    return text;
}
