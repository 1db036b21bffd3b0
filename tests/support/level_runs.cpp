/*
 * Builds family terms as strings and runs the copy engine on buffers that the small_run object
 * owns. The constructor does the whole run, with an observer copying each term into terms when
 * asked.
 */
#include "level_runs.h"

#include "measure/builtin_term.h"

std::string level_text(int n) {
    std::string term(static_cast<size_t>(level_length(n)) + 1, '\0');
    // Cuts the spare byte allocated above, leaving the length that write_level returns.
    term.resize(static_cast<size_t>(write_level(term.data(), n)));
    return term;
}

namespace {

void keep_term(void* context, int64_t, char, const char* term, int64_t length) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(term,
                                                                  static_cast<size_t>(length));
}

}  // namespace

small_run::small_run(std::string_view term, int32_t capacity, std::optional<int64_t> max_steps,
                     step_terms keep)
    : a(static_cast<size_t>(capacity), '\0'), b(static_cast<size_t>(capacity), '\0') {
    term.copy(a.data(), term.size());
    const step_observer observer{keep_term, &terms};
    // Without an observer no term is copied, which keeps a long run's memory to its two buffers.
    rec = reduce_term(a.data(), b.data(), capacity, static_cast<int32_t>(term.size()), max_steps,
                      keep == step_terms::kept ? &observer : nullptr);
}

std::string small_run::final_term() const {
    return std::string(rec.final_term, static_cast<size_t>(rec.final_length));
}
