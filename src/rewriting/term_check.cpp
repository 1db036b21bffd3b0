/*
 * Words the fault from offsets the survey already holds, without rescanning, and trims a line end
 * by narrowing the caller's view.
 */
#include "term_check.h"

std::optional<std::string> term_text_fault(std::string_view text, const text_survey& survey) {
    if (survey.nul >= 0) return "NUL byte in the term at offset " + std::to_string(survey.nul);
    if (survey.unbalanced < 0) return std::nullopt;
    // One offset serves both faults, so its byte tells which: "K)" gives 1, a ')'.
    const char* what = text[static_cast<size_t>(survey.unbalanced)] == ')' ? "')' without its '('"
                                                                           : "'(' never closed";
    return "unbalanced parentheses: " + std::string(what) + " at offset " +
           std::to_string(survey.unbalanced);
}

std::string_view without_line_end(std::string_view text) {
    // Tested before the lone LF, which would leave the '\r' behind.
    if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
    if (text.ends_with('\n')) return text.substr(0, text.size() - 1);
    return text;
}
