/*
 * Compares a finished run's record with expected figures, taken either from the formulas for T(n)
 * or from another run's record. Both checks feed one figure_check in a fixed order, and it keeps
 * only the first difference. The stop and the final term come first, so a run that ended
 * differently is reported as that and not as a wrong count.
 */
#include "result_check.h"

#include <cstdint>
#include <string_view>

#include "builtin_term.h"

namespace {

// The view borrows the record's buffer, so it must be used before that buffer is written again.
std::string_view final_text(const run_record& rec) {
    return {rec.final_term, static_cast<size_t>(rec.final_length)};
}

// The figures of a record in the order a check reports them; `figure`
// returns the message of the first that differs, if any.
struct figure_check {
    // Empty as long as everything has agreed; once set, later comparisons leave it alone.
    std::string failure;

    void figure(const std::string& name, int64_t was, int64_t should_be) {
        if (failure.empty() && was != should_be)
            failure = name + " was " + std::to_string(was) + ", should be " +
                      std::to_string(should_be);
    }

    void text(const std::string& name, std::string_view was, std::string_view should_be) {
        if (failure.empty() && was != should_be)
            failure = name + " was \"" + shown(was) + "\", should be \"" + shown(should_be) + "\"";
    }

    // A term as a message shows it: its first 40 bytes at most.
    static std::string shown(std::string_view term) {
        // A 41-byte term is cut to 40 bytes and "...", so two long terms that differ only further
        // on look the same in the message, though the comparison covers them whole.
        return term.size() <= 40 ? std::string(term) : std::string(term.substr(0, 40)) + "...";
    }
};

std::string head_name(int byte) { return "steps with the head " + std::string(1, char(byte)); }

}  // namespace

std::string check_level_run(const run_record& rec, int n) {
    figure_check check;
    check.text("stop", stop_name(rec.stop), stop_name(stop_reason::done));
    // T(n) run to its end leaves the single byte K, which also settles the final length, so that
    // has no figure of its own here.
    check.text("final term", final_text(rec), "K");
    check.figure("steps", rec.steps, level_steps(n));
    check.figure("unwraps", rec.unwraps, level_unwraps(n));
    // Compares the step count of each possible head byte. The test outside figure() means that a
    // head's name is built only for a count that differs, not for all 256.
    for (int byte = 0; byte < 256; byte++)
        if (rec.heads[byte] != level_head_steps(n, char(byte)))
            check.figure(head_name(byte), rec.heads[byte], level_head_steps(n, char(byte)));
    check.figure("initial length", rec.initial_length, level_length(n));
    check.figure("peak length", rec.peak_length, level_peak_length(n));
    check.figure("peak step", rec.peak_step, level_peak_step(n));
    check.figure("work bytes", rec.work_bytes, level_work_bytes(n));
    return check.failure;
}

std::string check_same_run(const run_record& rec, const run_record& reference) {
    figure_check check;
    check.text("stop", stop_name(rec.stop), stop_name(reference.stop));
    check.text("final term", final_text(rec), final_text(reference));
    check.figure("steps", rec.steps, reference.steps);
    check.figure("unwraps", rec.unwraps, reference.unwraps);
    for (int byte = 0; byte < 256; byte++)
        if (rec.heads[byte] != reference.heads[byte])
            check.figure(head_name(byte), rec.heads[byte], reference.heads[byte]);
    check.figure("initial length", rec.initial_length, reference.initial_length);
    check.figure("peak length", rec.peak_length, reference.peak_length);
    check.figure("peak step", rec.peak_step, reference.peak_step);
    // This and the refused length are compared only against a reference, since such a run may have
    // stopped before its term was finished.
    check.figure("final length", rec.final_length, reference.final_length);
    check.figure("work bytes", rec.work_bytes, reference.work_bytes);
    check.figure("refused length", rec.refused_length, reference.refused_length);
    return check.failure;
}
