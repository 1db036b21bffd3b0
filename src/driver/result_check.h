// Checks of a finished run, made after its time is taken: a wrong result
// must never pass as a fast one. Each returns the first figure that is not
// what it should be, as "steps was 10998, should be 10999", or "" when every
// figure agrees.
#pragma once

#include <string>

#include "loop.h"

// A run of T(n) to its end, against the family's formulas.
std::string check_level_run(const run_record& rec, int n);

// A run against a reference run of the same term with the same limits, by
// another engine: the final term, the stop and the whole record.
std::string check_same_run(const run_record& rec, const run_record& reference);
