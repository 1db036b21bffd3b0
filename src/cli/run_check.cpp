/*
 * Judges a finished run's record in two stages. check_run holds it to the figures expected of a
 * whole level run, and other_engine_failure runs the initial term again on the other engine and
 * compares the two records. Both give an empty string for agreement, so a caller can make the
 * costly second run only once the first stage has passed.
 */
#include "run_check.h"

#include <string>

#include "driver/builtin_term.h"
#include "driver/fast_engine.h"
#include "driver/result_check.h"
#include "driver/term_buffers.h"
#include "engine_run.h"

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

run_check check_run(const cli_options& options, const run_record& rec) {
    run_check check;
    if (options.verify) check.basis = check_basis::engines;
    const int n = whole_level_run(level_of(options), options.max_steps);
    // With n at 0 the formulas are skipped: failure stays empty, and the basis stays engines under
    // --verify, else none.
    if (n == 0) return check;
    if (!options.verify) check.basis = check_basis::formulas;
    check.failure = check_level_run(rec, n);
    return check;
}

std::string other_engine_failure(const cli_options& options, const run_record& rec,
                                 std::string_view initial_term) {
    cli_options other = options;
    other.engine = other_engine(options.engine);
    // Kept first: at the default capacity both engines hold their terms in
    // entrada and saida, where the run of rec left its final term.
    const std::string final_term(rec.final_term, static_cast<size_t>(rec.final_length));
    // rec is const, so a copy of it is pointed at the saved bytes, which the run below cannot
    // overwrite.
    run_record timed = rec;
    timed.final_term = final_term.data();
    const term_buffers buffers(other.capacity, buffers_taken(other.engine));
    put_initial_term(initial_term, buffers[0]);
    fast_engine fast;
    // No observer is passed, so the run's watchers do not see this one.
    const run_record reference =
        run_engine(other, buffers[0], buffers[1], static_cast<int64_t>(initial_term.size()), fast,
                   nullptr);
    const std::string failure = check_same_run(timed, reference);
    if (failure.empty()) return failure;
    return "the " + std::string(engine_name(options.engine)) + " engine's run against the " +
           engine_name(other.engine) + " engine's: " + failure;
}
