/*
 * Replays an engine's run on the reference reducer while it happens and words the first
 * disagreement as text, an empty string meaning none. compare resets the members and hands the
 * engine an observer, through which check_step moves the reference one step for each step
 * reported. The totals gathered on the way are what check_record then holds the engine's record
 * against, so it runs only when no step differed. As the state lives in the members, one object
 * follows one run at a time.
 */
#include "reference_steps.h"

#include <algorithm>
#include <iterator>

#include "engine_steps.h"
#include "reference_reducer.h"

namespace {

std::string shortened(std::string_view text) {
    return text.size() <= 200 ? std::string(text)
                              : std::string(text.substr(0, 200)) + "... (" +
                                    std::to_string(text.size()) + " bytes)";
}

std::string figure(const char* name, int64_t engine, int64_t reference) {
    return std::string(name) + ": the engine's " + std::to_string(engine) + ", the reference's " +
           std::to_string(reference);
}

// The reference's stop as the engines name it.
const char* stop_as_engines_name_it(reference_stop stop) {
    switch (stop) {
        case reference_stop::done:
            return stop_name(stop_reason::done);
        case reference_stop::no_rule:
            return stop_name(stop_reason::no_rule);
        case reference_stop::missing_items:
            return stop_name(stop_reason::missing_items);
        // No engine stop matches stepped or step_limit; the caller has ruled out the first, and
        // reference_step does not return the second.
        default:
            return reference_stop_name(stop);
    }
}

}  // namespace

void reference_steps::check_step(void* context, int64_t step, char head, const char* term,
                                 int64_t length) {
    auto* self = static_cast<reference_steps*>(context);
    // The observer cannot stop the engine, so calls go on after a difference. The reference is out
    // of step by then, and only the first finding means anything.
    if (!self->difference_.empty()) return;
    const std::string at = "step " + std::to_string(step) + ": ";
    if (step != self->steps_ + 1) {
        self->difference_ = at + "came after step " + std::to_string(self->steps_);
        return;
    }
    // Taken before reference_step rewrites term_ in place, since a step's work is the length it
    // starts from. I(KS) goes to (KS) and then KS: work 5 + 4 = 9, peak 5 at step 0.
    const int64_t length_before = static_cast<int64_t>(self->term_.size());
    char reference_head = 0;
    const reference_stop stop = reference_step(self->term_, reference_head);
    if (stop != reference_stop::stepped) {
        self->difference_ = at + "the engine stepped where the reference stops (" +
                            reference_stop_name(stop) + ") on " + shortened(self->term_);
        return;
    }
    const std::string_view text(term, static_cast<size_t>(length));
    if (head != reference_head || text != self->term_) {
        self->difference_ = at + "the engine's '" + head + "' " + shortened(text) +
                            ", the reference's '" + reference_head + "' " + shortened(self->term_);
        return;
    }
    self->steps_ = step;
    self->work_bytes_ += length_before;
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    self->heads_[static_cast<unsigned char>(head)]++;
    // Strictly greater, so a later term of equal length leaves the peak at the earlier step.
    if (length > self->peak_length_) {
        self->peak_length_ = length;
        self->peak_step_ = step;
    }
}

std::string reference_steps::check_record(const run_record& rec, int32_t capacity,
                                          std::optional<int64_t> max_steps) {
    if (rec.steps != steps_) return figure("steps", rec.steps, steps_);
    for (int byte = 0; byte < 256; byte++)
        if (rec.heads[byte] != heads_[byte])
            return figure(("steps with the head byte " + std::to_string(byte)).c_str(),
                          rec.heads[byte], heads_[byte]);
    if (rec.unwraps != heads_[static_cast<unsigned char>('(')])
        return figure("unwraps", rec.unwraps, heads_[static_cast<unsigned char>('(')]);
    if (rec.peak_length != peak_length_)
        return figure("peak length", rec.peak_length, peak_length_);
    if (rec.peak_step != peak_step_) return figure("peak step", rec.peak_step, peak_step_);
    if (rec.work_bytes != work_bytes_) return figure("work bytes", rec.work_bytes, work_bytes_);
    // The view leaves out the terminator, so the NUL after the final term is tested on its own.
    const std::string_view final_term(rec.final_term, static_cast<size_t>(rec.final_length));
    if (final_term != term_ || rec.final_term[rec.final_length] != '\0')
        return "final term: the engine's " + shortened(final_term) + ", the reference's " +
               shortened(term_);

    // What the reference does next says which stop it should be.
    std::string next = term_;
    // The step is tried on a copy, so term_ stays the final term.
    char head = 0;
    const reference_stop next_step = reference_step(next, head);
    const std::string engine_stop = stop_name(rec.stop);
    if (rec.stop == stop_reason::capacity) {
        if (next_step != reference_stop::stepped)
            return "stop: the engine's capacity, the reference's " +
                   std::string(reference_stop_name(next_step));
        const int64_t refused = static_cast<int64_t>(next.size());
        if (rec.refused_length != refused)
            return figure("refused length", rec.refused_length, refused);
        // A next term of 15 bytes fits a capacity of 16 with its NUL, while one of 16 does not and
        // is rightly refused.
        if (refused < capacity)
            return "stop: capacity, but the next term of " + std::to_string(refused) +
                   " bytes fits " + std::to_string(capacity) + " with its NUL";
        return "";
    }
    if (rec.refused_length != 0) return figure("refused length", rec.refused_length, 0);
    if (rec.stop == stop_reason::max_steps) {
        // An empty max_steps equals no count, so this stop in a run without a limit is reported
        // too.
        if (steps_ != max_steps)
            return "stop: max-steps after " + std::to_string(steps_) + " steps";
        if (next_step != reference_stop::stepped)
            return "stop: the engine's max-steps, the reference's " +
                   std::string(reference_stop_name(next_step));
        return "";
    }
    // The engine claims here that no step is left. If the next term is too long and the limit is
    // also reached, capacity is named, though either stop would have passed above.
    if (next_step == reference_stop::stepped) {
        if (static_cast<int64_t>(next.size()) >= capacity)
            return "stop: the engine's " + engine_stop + ", the reference's capacity";
        if (steps_ == max_steps)
            return "stop: the engine's " + engine_stop + ", the reference's max-steps";
        return "stop: the engine's " + engine_stop + " where the reference steps on";
    }
    if (engine_stop != stop_as_engines_name_it(next_step))
        return "stop: the engine's " + engine_stop + ", the reference's " +
               stop_as_engines_name_it(next_step);
    return "";
}

std::string reference_steps::compare(engine_kind engine, std::string_view term, int32_t capacity,
                                     std::optional<int64_t> max_steps) {
    term_.assign(term);
    steps_ = 0;
    peak_length_ = static_cast<int64_t>(term.size());
    peak_step_ = 0;
    work_bytes_ = 0;
    std::fill(std::begin(heads_), std::end(heads_), 0);
    difference_.clear();

    // The term must be shorter than capacity: copy adds no NUL, and the zero fill supplies it.
    current_.assign(static_cast<size_t>(capacity), '\0');
    term.copy(current_.data(), term.size());
    const int32_t length = static_cast<int32_t>(term.size());
    const step_observer observer{check_step, this};
    run_record rec;
    if (engine == engine_kind::copy) {
        other_.assign(static_cast<size_t>(capacity), '\0');
        rec = reduce_term(current_.data(), other_.data(), capacity, length, max_steps, &observer);
    } else {
        rec = fast_.reduce(capacity, term, max_steps, &observer);
    }
    // Comes before the record's checks, because the totals stop growing at the first difference
    // and would only give misleading figures.
    if (!difference_.empty()) return difference_;
    if (rec.initial_length != length) return figure("initial length", rec.initial_length, length);
    return check_record(rec, capacity, max_steps);
}
