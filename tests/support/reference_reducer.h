// A third witness for the engines: the nine rules written out by hand on a
// std::string, one step at a time, with nothing taken from the project's
// code (not its rule table, scanning or stops). It is meant to be slow and
// plainly right; the engines are compared with it step by step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class reference_stop {
    stepped,        // a step was taken (only from reference_step)
    done,           // at most one byte left
    no_rule,        // the head byte has no rule
    missing_items,  // fewer items than the head's rule takes
    step_limit,     // the limit was reached with a step still possible
};

const char* reference_stop_name(reference_stop stop);

// One step at the head of term, which must be balanced: a group at the head
// loses its parentheses, a combinator's rule rewrites it and its items.
// Returns stepped, with term rewritten and head set to the byte acted on
// ('(' for an unwrapping), or why there is no step, with term unchanged.
reference_stop reference_step(std::string& term, char& head);

// A whole run under max_steps (a limit, or -1 for none): the term after
// every step and its head, and the stop.
struct reference_run {
    std::vector<std::string> terms;  // after step 1, 2, ...
    std::string heads;               // the byte each step acted on
    reference_stop stop = reference_stop::done;

    const std::string& final_term(const std::string& initial) const {
        return terms.empty() ? initial : terms.back();
    }
};

reference_run reference_reduce(std::string term, int64_t max_steps = -1);
