// Copies of a run at once: what they give, and the check of their records.
#pragma once

#include <vector>

#include "driver/loop.h"
#include "options.h"
#include "run_check.h"

// The set of copies reported: each copy's record and time, from the first.
struct copies_outcome {
    std::vector<run_record> records;
    std::vector<double> copy_seconds;  // from the common start to the copy's end
};

// The runs that copy_seconds times: one for a single run, which has none.
inline int runs_at_once(const std::vector<double>& copy_seconds) {
    return copy_seconds.empty() ? 1 : static_cast<int>(copy_seconds.size());
}

// The check of a run: of its record rec as check_run makes it, or, for
// copies at once (`copies` not null), of every copy's as check_copies does.
run_check check_outcome(const cli_options& options, const run_record& rec,
                        const copies_outcome* copies);

// The copies' times, or none for a single run (`copies` null).
const std::vector<double>& copy_seconds_of(const copies_outcome* copies);

// Checks every copy's record as check_run checks a single run's, then each
// against the first's with check_same_run; the first failure is named by
// its copy, numbered from 1: "copy 2: steps was 31, should be 32".
run_check check_copies(const cli_options& options, const std::vector<run_record>& records);
