/*
 * Loads a term into a buffer, runs the chosen engine on it and turns a stop for want of room into
 * a cli_error; run_engine only records that stop, so its record must go through check_room to
 * raise it.
 */
#include "engine_run.h"

#include <cstring>
#include <string>

#include "cli_error.h"

void put_initial_term(std::string_view term, char* buffer) {
    // The buffer needs term.size() + 1 bytes and must not overlap the term, as memcpy requires.
    std::memcpy(buffer, term.data(), term.size());
    buffer[term.size()] = '\0';
}

run_record run_engine(const cli_options& options, char* term, char* other, int64_t length,
                      fast_engine& fast, const step_observer* observer) {
    if (options.engine == engine_kind::fast)
        return fast.reduce(term, options.capacity, length, options.max_steps, observer);
    // The options hold the copy engine to largest_copy_capacity, within 32 bits.
    return reduce_term(term, other, static_cast<int32_t>(options.capacity),
                       static_cast<int32_t>(length), options.max_steps, observer);
}

void check_room(const run_record& rec, int64_t capacity) {
    if (rec.stop != stop_reason::capacity) return;
    // The refused step is not in rec.steps: with 4 steps done, the message names step 5.
    throw cli_error(exit_failed, "step " + std::to_string(rec.steps + 1) +
                                     " would make a term of " + std::to_string(rec.refused_length) +
                                     " bytes, which does not fit the " + std::to_string(capacity) +
                                     "-byte buffer with its NUL");
}
