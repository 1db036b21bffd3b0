// Where a figure of a run may mislead: each rule in one place, each warning a
// short plain sentence.
#pragma once

#include <string>
#include <vector>

#include "context.h"
#include "engines/engine.h"
#include "engines/loop.h"
#include "run_times.h"

// The warnings for a run, in the order of the rules: the buffers without
// huge pages; a CPU frequency governor other than performance; a load
// average of 1 or more as the process started; times that
// vary by more than 5 %; and, for an engine that copies the whole term at
// every step (the copy engine), a working set that the last-level cache holds
// too much of, that of every replica of the run at once (`runs_at_once` of
// them, 1 for a single run), with the level of T(n) whose working set passes
// it, and the capacity that level needs where the run's is too small.
std::vector<std::string> run_warnings(const run_record& rec, const run_times& times,
                                      const run_context& context, const engine_traits& engine,
                                      int64_t capacity, int runs_at_once);
