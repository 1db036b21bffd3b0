// Checks of a finished run, made after its time is taken: a wrong result
// must never pass as a fast one. Each failure names the first figure that is
// not what it should be, as "steps was 10998, should be 10999".
#pragma once

#include <string>
#include <vector>

#include "engines/loop.h"
#include "plan.h"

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

// A run of T(n) to its end, against the family's formulas; "" when every
// figure agrees.
std::string check_level_run(const run_record& rec, int n);

// A run against a reference run of the same term with the same limits, by
// another engine: the final term, the stop and the whole record.
std::string check_same_run(const run_record& rec, const run_record& reference);

// The check of a set of runs of the plan, one record a replica: each against
// the formulas where the plan is a run of T(n) to its end, and each after the
// first against the first. For replicas, the failure is named by its
// replica, numbered from 1: "copy 2: steps was 31, should be 32". The
// other engine's run is not made here.
run_check check_set(const run_plan& plan, const std::vector<run_record>& records);

// For --verify: the other engine reduces the plan's term with the same
// capacity and step limit, and its run is compared with rec, a run of the
// plan. Returns the first figure that differs, naming both engines, or ""
// when the runs agree.
std::string other_engine_failure(const run_plan& plan, const run_record& rec);
