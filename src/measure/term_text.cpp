#include "term_text.h"

#include <utility>

// Either holder is kept alive by the pointer to its bytes.
term_text::term_text(std::string bytes) : length_(bytes.size()) {
    const auto held = std::make_shared<const std::string>(std::move(bytes));
    bytes_ = std::shared_ptr<const char>(held, held->data());
}

term_text::term_text(std::unique_ptr<mapped_buffer> buffer, int64_t length)
    : length_(static_cast<size_t>(length)) {
    const std::shared_ptr<const mapped_buffer> held = std::move(buffer);
    bytes_ = std::shared_ptr<const char>(held, held->data());
}
