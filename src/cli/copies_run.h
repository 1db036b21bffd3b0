// --copies: copies of the run at once, each on buffers of its own and on a
// thread pinned to a CPU of its own, and their report.
#pragma once

#include "options.h"

// Runs options.copies copies of the term the options name, as often as
// they say, and reports the set; returns the exit status.
int reduce_copies(const cli_options& options);
