// The checks of a term's input on arbitrary bytes: survey_text against plain
// references, term_text_fault's verdict, and the line end that
// without_line_end drops.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "rewriting/term.h"
#include "rewriting/term_check.h"

namespace {

// Matches each ')' with the '(' on top of a stack of open ones: the first
// ')' with none, or else the bottom of the stack, the first '(' left open.
int32_t unbalanced_offset(std::string_view text) {
    std::vector<int32_t> open;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '(') {
            open.push_back(static_cast<int32_t>(i));
        } else if (text[i] == ')') {
            if (open.empty()) return static_cast<int32_t>(i);
            open.pop_back();
        }
    }
    return open.empty() ? -1 : open.front();
}

// The first blank, tab or byte past ASCII, a byte at a time.
int64_t first_unlikely_atom(std::string_view text) {
    for (size_t i = 0; i < text.size(); i++) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ' || byte == '\t' || byte > 0x7f) return static_cast<int64_t>(i);
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int32_t offset = unbalanced_offset(text);
    const text_survey survey = survey_text(text.data(), static_cast<int64_t>(size));
    if (survey.unbalanced != offset) std::abort();
    const size_t nul = text.find('\0');
    if (survey.nul != (nul == std::string_view::npos ? -1 : static_cast<int64_t>(nul)))
        std::abort();
    if (survey.unlikely_atom != first_unlikely_atom(text)) std::abort();

    if (term_text_fault(text, survey).has_value() != (nul != std::string_view::npos || offset >= 0))
        std::abort();

    const std::string_view kept = without_line_end(text);
    const std::string_view dropped = text.substr(kept.size());
    if (!text.starts_with(kept)) std::abort();
    if (dropped != "" && dropped != "\n" && dropped != "\r\n") std::abort();
    if (dropped == "" && text.ends_with('\n')) std::abort();
    if (dropped == "\n" && kept.ends_with('\r')) std::abort();
    return 0;
}
