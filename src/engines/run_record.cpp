/*
 * Puts two facts of a run's record into words: why it stopped and, for a stop at the record's
 * limit, which figure gave out.
 */
#include "run_record.h"

#include <string>

const char* stop_name(stop_reason reason) {
    switch (reason) {
        case stop_reason::done:
            return "done";
        case stop_reason::no_rule:
            return "no-rule";
        case stop_reason::missing_items:
            return "missing-items";
        case stop_reason::max_steps:
            return "max-steps";
        case stop_reason::capacity:
            return "capacity";
        case stop_reason::memory:
            return "memory";
        case stop_reason::record_limit:
            return "record-limit";
    }
    return "";
}

std::string figure_past_the_record(const run_record& rec) {
    if (rec.steps == largest_counted_steps)
        return "its steps past " + std::to_string(largest_counted_steps);
    // final_length is the length before the step not taken, so this repeats the first sum of
    // counts_step; if it fits, the moved bytes are what overflowed.
    int64_t work;
    return __builtin_add_overflow(rec.work_bytes, rec.final_length, &work)
               ? "its work past 2^63 - 1 bytes"
               : "its moved bytes past 2^63 - 1";
}
