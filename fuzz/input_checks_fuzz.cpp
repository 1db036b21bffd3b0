// The checks of a term's input on arbitrary bytes: check_parentheses against
// a plain reference, term_text_fault's verdict, and the line end that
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int32_t offset = unbalanced_offset(text);
    if (check_parentheses(text.data(), static_cast<int64_t>(size)) != offset) std::abort();

    const bool has_nul = text.find('\0') != std::string_view::npos;
    if (term_text_fault(text).has_value() != (has_nul || offset >= 0)) std::abort();

    const std::string_view kept = without_line_end(text);
    const std::string_view dropped = text.substr(kept.size());
    if (!text.starts_with(kept)) std::abort();
    if (dropped != "" && dropped != "\n" && dropped != "\r\n") std::abort();
    if (dropped == "" && text.ends_with('\n')) std::abort();
    if (dropped == "\n" && kept.ends_with('\r')) std::abort();
    return 0;
}
