// The check of a run's record that the options call for, made after its
// time is taken: a wrong result must never pass as a fast one.
#pragma once

#include <string>

#include "driver/loop.h"
#include "options.h"

// What a record is checked against.
enum class check_basis {
    none,      // nothing to check it against
    formulas,  // the built-in family's formulas, for a run of T(n) to its end
};

// The name of a basis as the reports give it.
const char* check_basis_name(check_basis basis);

struct run_check {
    check_basis basis = check_basis::none;
    std::string failure;  // the first figure that is not what it should be; "" when none
};

// Checks a run of the term the options name against what it should give.
run_check check_run(const cli_options& options, const run_record& rec);
