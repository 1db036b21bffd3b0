// The initial term, from the option that names it, checked before any step.
#pragma once

#include "options.h"

// Makes options.plan's term ready: a level's must fit the capacity; --term's
// text is checked; --file's is read (less one line end) into plan.term and
// checked. Throws cli_error with exit_bad_input when the file cannot be read,
// or when the term holds a NUL, does not fit with its NUL, or has unbalanced
// parentheses; and, when the fast engine runs, as soon as the file's bytes
// read so far need more memory than the run can have (memory_to_be_had).
// Warns on standard error of the first blank, tab or byte past ASCII of a
// term given as text or in a file: each is an atom like any other byte,
// which a term written as words or in UTF-8 does not look to hold.
void load_term(cli_options& options);
