/*
 * Runs the copy engine first, keeping its head and term after each step, then runs the fast engine
 * and checks each of its steps against the kept ones. Both observers reach the shared state
 * through the context pointer, and the first difference found stays in difference_. Once both runs
 * are over, compare looks at what no single step can show: the step count, the records, the final
 * NUL and the live cells.
 */
#include "engine_steps.h"

#include "measure/result_check.h"

namespace {

std::string shortened(std::string_view text) {
    return text.size() <= 200 ? std::string(text)
                              : std::string(text.substr(0, 200)) + "... (" +
                                    std::to_string(text.size()) + " bytes)";
}

}  // namespace

void engine_steps::keep_step(void* context, int64_t step, char head, const char* term,
                             int64_t length) {
    auto* steps = static_cast<engine_steps*>(context);
    // The kept steps are looked up by position, so they must arrive as 1, 2, 3 without a gap.
    if (steps->difference_.empty() && step != static_cast<int64_t>(steps->kept_ends_.size()) + 1)
        steps->difference_ = "the copy engine's step " + std::to_string(step) +
                             " came after step " + std::to_string(steps->kept_ends_.size());
    steps->kept_.push_back(head);
    steps->kept_.append(term, static_cast<size_t>(length));
    steps->kept_ends_.push_back(steps->kept_.size());
}

std::string_view engine_steps::kept_step(int64_t step) const {
    const size_t at = static_cast<size_t>(step) - 1;
    // A step starts where the one before it ended: after "Kab" and "Ic", kept_ is "KabIc" with
    // ends 3 and 5, so step 2 is the 2 bytes from 3, "Ic".
    const size_t start = at == 0 ? 0 : kept_ends_[at - 1];
    return std::string_view(kept_).substr(start, kept_ends_[at] - start);
}

void engine_steps::check_step(void* context, int64_t step, char head, const char* term,
                              int64_t length) {
    auto* steps = static_cast<engine_steps*>(context);
    steps->fast_steps_ = step;
    if (!steps->difference_.empty()) return;
    const std::string_view text(term, static_cast<size_t>(length));
    const bool copy_has_it = step <= static_cast<int64_t>(steps->kept_ends_.size());
    const std::string_view expected = copy_has_it ? steps->kept_step(step) : "";
    // The missing step is tested first, since expected is then empty and has no head to read.
    if (!copy_has_it || expected[0] != head || expected.substr(1) != text)
        steps->difference_ = "step " + std::to_string(step) + ": fast '" + head + "' " +
                             shortened(text) + ", copy " +
                             (copy_has_it ? shortened(expected.substr(1)) : "no such step");
}

std::string engine_steps::compare(std::string_view term, int32_t capacity,
                                  std::optional<int64_t> max_steps) {
    current_.assign(static_cast<size_t>(capacity), '\0');
    other_.assign(static_cast<size_t>(capacity), '\0');
    kept_.clear();
    kept_ends_.clear();
    difference_.clear();
    fast_steps_ = 0;
    const int32_t length = static_cast<int32_t>(term.size());

    // string_view::copy writes no NUL; the zeros assigned above end the term, provided it is
    // shorter than capacity.
    term.copy(current_.data(), term.size());
    const step_observer copy_observer{keep_step, this};
    copy_ =
        reduce_term(current_.data(), other_.data(), capacity, length, max_steps, &copy_observer);

    const step_observer fast_observer{check_step, this};
    fast_ = engine_.reduce(capacity, term, max_steps, &fast_observer);

    if (!difference_.empty()) return difference_;
    // A fast run that stops early matches at every step it took, so only the count shows it.
    if (fast_steps_ != static_cast<int64_t>(kept_ends_.size()))
        return "the fast engine took " + std::to_string(fast_steps_) + " steps, the copy engine " +
               std::to_string(kept_ends_.size());
    if (const std::string check = check_same_run(fast_, copy_); !check.empty()) return check;
    if (fast_.final_term == nullptr || fast_.final_term[fast_.final_length] != '\0')
        return "the fast engine's final term is not held with its NUL";
    if (engine_.live_cells() != 0)
        return "the fast engine left " + std::to_string(engine_.live_cells()) + " cells alive";
    return "";
}
