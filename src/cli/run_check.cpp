#include "run_check.h"

#include "driver/builtin_term.h"
#include "driver/result_check.h"

const char* check_basis_name(check_basis basis) {
    switch (basis) {
        case check_basis::none:
            return "none";
        case check_basis::formulas:
            return "formulas";
    }
    return "";
}

run_check check_run(const cli_options& options, const run_record& rec) {
    const int n = whole_level_run(level_of(options), options.max_steps);
    if (n == 0) return {};
    return {check_basis::formulas, check_level_run(rec, n)};
}
