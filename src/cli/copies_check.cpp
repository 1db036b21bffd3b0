/*
 * Checks a single run or a set of copies, told apart by whether a copies_outcome is given.
 */
#include "copies_check.h"

#include <string>

#include "driver/result_check.h"

run_check check_copies(const cli_options& options, const std::vector<run_record>& records) {
    run_check check;
    for (size_t k = 0; k < records.size(); k++) {
        check = check_run(options, records[k]);
        // The first copy is the reference; a later one is compared with it only after passing its
        // own check.
        if (check.failure.empty() && k > 0) check.failure = check_same_run(records[k], records[0]);
        if (!check.failure.empty()) {
            check.failure = "copy " + std::to_string(k + 1) + ": " + check.failure;
            break;
        }
    }
    return check;
}

run_check check_outcome(const cli_options& options, const run_record& rec,
                        const copies_outcome* copies) {
    return copies == nullptr ? check_run(options, rec) : check_copies(options, copies->records);
}

const std::vector<double>& copy_seconds_of(const copies_outcome* copies) {
    // Static, as the reference returned must outlive the call.
    static const std::vector<double> no_copies;
    return copies == nullptr ? no_copies : copies->copy_seconds;
}
