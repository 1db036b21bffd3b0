// The record of a run, the same for every engine: how it stopped, what its
// steps did, and the observer that an engine calls after every step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class stop_reason {
    done,           // at most one byte left
    no_rule,        // the head byte has no rule
    missing_items,  // the head has fewer items than its rule consumes
    max_steps,      // the step limit was reached with a step still possible
    capacity,       // the next result would not fit the buffer
    memory,         // the text of the term an observer asks for cannot be held
    record_limit,   // the next step would pass what the record counts exactly
};

// The name of a stop reason as the report and the JSON object give it.
const char* stop_name(stop_reason reason);

// Called after every step with the step's number (from 1), the head it acted
// on ('(' for an unwrapping) and the new term. An observer that reads only
// the length says so with wants_text false; an engine that does not hold the
// text as bytes may then pass null for it.
struct step_observer {
    void (*after_step)(void* context, int64_t step, char head, const char* term, int64_t length);
    void* context;
    bool wants_text = true;
};

struct run_record {
    int64_t steps = 0;
    int64_t unwraps = 0;
    int64_t heads[256] = {};  // steps per head byte; '(' counts unwrappings
    int64_t initial_length = 0;
    int64_t peak_length = 0;
    int64_t peak_step = 0;  // first step after which peak_length stood; 0 = the initial term
    int64_t final_length = 0;
    int64_t work_bytes = 0;  // sum over all steps of the length before the step
    stop_reason stop = stop_reason::done;
    // For stop_reason::capacity: the length the next result would have had.
    int64_t refused_length = 0;
    // The buffer that holds the final term; null when its text could not be
    // held (the fast engine's final term of a run that ends long, or of a
    // stop for memory), of final_length bytes all the same.
    const char* final_term = nullptr;
    int64_t memory_available = 0;  // when final_term is null: the memory that could be had then
    // The bytes the engine wrote or moved. The copy engine writes or moves
    // every new term and its NUL; the fast engine writes the cells it makes,
    // the initial term's included, and the text it gives the observer and
    // leaves as the final term.
    int64_t moved_bytes = 0;
};

// The record's bookkeeping, the same for every engine: a record opened on
// the initial term, one step from a term of length_before bytes to one of
// length_after, and the record closed on the final term.
inline run_record open_record(int64_t initial_length) {
    run_record rec;
    rec.initial_length = initial_length;
    rec.peak_length = initial_length;
    return rec;
}

// Whether the record counts one step more from a term of length_before
// bytes, which moves `moved` bytes, exactly: its work and moved bytes stay
// within 63 bits (its steps stay within largest_counted_steps by the step
// limit). Checked before the step is taken.
inline bool counts_step(const run_record& rec, int64_t length_before, int64_t moved) {
    int64_t sum;
    return !__builtin_add_overflow(rec.work_bytes, length_before, &sum) &&
           !__builtin_add_overflow(rec.moved_bytes, moved, &sum);
}

inline void count_step(run_record& rec, char head, int64_t length_before, int64_t length_after) {
    rec.work_bytes += length_before;
    rec.steps++;
    rec.heads[static_cast<unsigned char>(head)]++;
    if (length_after > rec.peak_length) {
        rec.peak_length = length_after;
        rec.peak_step = rec.steps;
    }
}

inline void close_record(run_record& rec, int64_t final_length, const char* final_term) {
    rec.unwraps = rec.heads[static_cast<unsigned char>('(')];
    rec.final_length = final_length;
    rec.final_term = final_term;
}

// The most steps a record counts: 2^53, so that every count of steps is
// exact in any JSON reader too, and the fast engine's moved bytes, at most
// 32 bytes for each of the cells of the initial term and the few that a step
// makes, stay within 63 bits. A run at 1 ns a step would take 104 days to
// reach it.
constexpr int64_t largest_counted_steps = int64_t{1} << 53;

// The step limit an engine runs to: max_steps, or largest_counted_steps
// when that is lower or there is no limit (nullopt).
constexpr int64_t counted_step_limit(std::optional<int64_t> max_steps) {
    return !max_steps || *max_steps > largest_counted_steps ? largest_counted_steps : *max_steps;
}

// The lower of two step limits, either of which may be none.
constexpr std::optional<int64_t> lower_step_limit(std::optional<int64_t> a,
                                                  std::optional<int64_t> b) {
    if (!a) return b;
    if (!b) return a;
    return *a < *b ? a : b;
}

// Why a run stops at its step limit: max-steps for the limit given, the
// record's limit past it.
constexpr stop_reason stop_at_step_limit(std::optional<int64_t> max_steps, int64_t steps) {
    return max_steps && steps == *max_steps ? stop_reason::max_steps : stop_reason::record_limit;
}

// For a run stopped at stop_reason::record_limit: the figure that its next
// step would have taken past what the record counts, as counts_step and the
// step limit found it.
std::string figure_past_the_record(const run_record& rec);
