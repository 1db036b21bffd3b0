#include "result_check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "builtin_term.h"
#include "engines/engine.h"
#include "platform/machine.h"
#include "record_figures.h"

namespace {

// The final term, or "" when its text could not be held.
std::string_view final_text(const run_record& rec) {
    if (rec.final_term == nullptr) return {};
    return {rec.final_term, static_cast<size_t>(rec.final_length)};
}

// The figures of a record in the order a check reports them; the first that
// differs gives the failure.
struct figure_check {
    std::string failure;

    void figure(const std::string& name, int64_t was, int64_t should_be) {
        if (failure.empty() && was != should_be)
            failure =
                name + " was " + std::to_string(was) + ", should be " + std::to_string(should_be);
    }

    // Texts are shown whole up to 40 bytes; longer ones as a window of both
    // around the first byte where they differ, which cut to their first
    // bytes could look alike.
    void text(const std::string& name, std::string_view was, std::string_view should_be) {
        if (!failure.empty() || was == should_be) return;
        if (was.size() <= shown_bytes && should_be.size() <= shown_bytes) {
            failure = name + " was \"" + std::string(was) + "\", should be \"" +
                      std::string(should_be) + "\"";
            return;
        }
        const size_t offset = static_cast<size_t>(
            std::mismatch(was.begin(), was.end(), should_be.begin(), should_be.end()).first -
            was.begin());
        failure = name + " differs from offset " + std::to_string(offset) + ": was \"" +
                  window(was, offset) + "\", should be \"" + window(should_be, offset) + "\"";
    }

    static constexpr size_t shown_bytes = 40;

    // At most shown_bytes of text from a few bytes before offset, with "..."
    // where it is cut.
    static std::string window(std::string_view text, size_t offset) {
        const size_t start = offset > 10 ? offset - 10 : 0;
        const std::string_view part = text.substr(std::min(start, text.size()), shown_bytes);
        return (start > 0 ? "..." : "") + std::string(part) +
               (start + part.size() < text.size() ? "..." : "");
    }
};

std::string head_name(const record_figure& heads, int byte) {
    return std::string(heads.check_name) + " " + char(byte);
}

}  // namespace

const char* check_basis_name(check_basis basis) {
    switch (basis) {
        case check_basis::none:
            return "none";
        case check_basis::formulas:
            return "formulas";
        case check_basis::engines:
            return "engines";
    }
    return "";
}

std::string check_level_run(const run_record& rec, int n) {
    figure_check check;
    check.text("stop", stop_name(rec.stop), stop_name(stop_reason::done));
    check.text("final term", final_text(rec), "K");
    for (const record_figure& f : record_figures) {
        if (f.value == nullptr) {
            for (int byte = 0; byte < 256; byte++)
                if (rec.heads[byte] != level_head_steps(n, char(byte)))
                    check.figure(head_name(f, byte), rec.heads[byte],
                                 level_head_steps(n, char(byte)));
        } else if (f.of_level != nullptr) {
            check.figure(f.check_name, rec.*f.value, f.of_level(n));
        }
    }
    return check.failure;
}

std::string check_same_run(const run_record& rec, const run_record& reference) {
    figure_check check;
    check.text("stop", stop_name(rec.stop), stop_name(reference.stop));
    check.text("final term", final_text(rec), final_text(reference));
    for (const record_figure& f : record_figures) {
        if (!f.engines_agree) continue;
        if (f.value == nullptr) {
            for (int byte = 0; byte < 256; byte++)
                if (rec.heads[byte] != reference.heads[byte])
                    check.figure(head_name(f, byte), rec.heads[byte], reference.heads[byte]);
        } else {
            check.figure(f.check_name, rec.*f.value, reference.*f.value);
        }
    }
    return check.failure;
}

namespace {

// The check of one record of the plan's runs: against the formulas for a run
// of T(n) to its end.
run_check check_one(const run_plan& plan, const run_record& rec) {
    run_check check;
    if (plan.verify) check.basis = check_basis::engines;
    const std::optional<int> n = whole_level_of(plan);
    if (!n) return check;
    if (!plan.verify) check.basis = check_basis::formulas;
    check.failure = check_level_run(rec, *n);
    return check;
}

}  // namespace

run_check check_set(const run_plan& plan, const std::vector<run_record>& records) {
    run_check check;
    for (size_t k = 0; k < records.size(); k++) {
        check = check_one(plan, records[k]);
        if (check.failure.empty() && k > 0) check.failure = check_same_run(records[k], records[0]);
        if (!check.failure.empty()) {
            if (plan.replicas)
                check.failure = "copy " + std::to_string(k + 1) + ": " + check.failure;
            break;
        }
    }
    return check;
}

std::string other_engine_failure(const run_plan& plan, const run_record& rec) {
    const engine_kind other = traits_of(plan.engine).checked_by;
    // Kept first: at the default capacity both engines hold their terms in
    // entrada and saida, where the run of rec left its final term.
    const std::string final_term(final_text(rec));
    run_record timed = rec;
    if (rec.final_term != nullptr) timed.final_term = final_term.data();
    const std::unique_ptr<reducer> reference_engine =
        make_reducer(other, plan.capacity, buffer_home::process, this_machine().memory_to_be_had());
    const initial_text initial(plan);
    reference_engine->take_term(initial.view());
    const run_record reference = reference_engine->run(plan.max_steps, nullptr);
    const std::string failure = check_same_run(timed, reference);
    if (failure.empty()) return failure;
    return "the " + std::string(engine_name(plan.engine)) + " engine's run against the " +
           engine_name(other) + " engine's: " + failure;
}
