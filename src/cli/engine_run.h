// One run of the engine that the options name, and the stop it cannot
// report as a result: the capacity reached.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/fast_engine.h"
#include "driver/loop.h"
#include "options.h"

// Puts a term and its NUL at the start of buffer, for a run: the initial
// term again, or in buffers of another run.
void put_initial_term(std::string_view term, char* buffer);

// Runs the engine that the options name on the term of `length` bytes at
// the start of `term`, with `other` as the copy engine's second buffer (the
// fast engine takes none); both hold the options' capacity. `fast` is the
// fast engine, kept from run to run.
run_record run_engine(const cli_options& options, char* term, char* other, int64_t length,
                      fast_engine& fast, const step_observer* observer);

// Throws the capacity error of a run that stopped for want of room.
void check_room(const run_record& rec, int64_t capacity);
