// The check of a run's record that the options call for, made after its
// time is taken: a wrong result must never pass as a fast one.
#pragma once

#include <string>
#include <string_view>

#include "driver/loop.h"
#include "options.h"

// What a record is checked against.
enum class check_basis {
    none,      // nothing to check it against
    formulas,  // the built-in family's formulas, for a run of T(n) to its end
    engines,  // --verify: the other engine's run, and the formulas too for a run of T(n) to its end
};

// The name of a basis as the reports give it.
const char* check_basis_name(check_basis basis);

struct run_check {
    check_basis basis = check_basis::none;
    std::string failure;  // the first figure that is not what it should be; "" when none
};

// Checks a run of the term the options name against what it should give:
// the formulas where they apply. The other engine's run is not made here.
run_check check_run(const cli_options& options, const run_record& rec);

// For --verify: the other engine reduces initial_term, the term of the run
// that gave rec, with the same capacity and step limit, and its run is
// compared with rec (check_same_run). Returns the first figure that differs,
// naming both engines, or "" when the runs agree.
std::string other_engine_failure(const cli_options& options, const run_record& rec,
                                 std::string_view initial_term);
