// --copies: how many copies it names, what each copy's buffers touch, and
// why a number of copies cannot run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "options.h"

// The copies that TEXT names: a whole number from 1 to the CPUs this process
// may use, or "all", one a CPU; nullopt for anything else.
std::optional<int> parse_copies(const std::string& text);

// The bytes each buffer of a copy touches: the longest term with its NUL of
// a run of T(n), whatever its step limit, or of a sweep's largest level;
// else the whole capacity.
int64_t copy_buffer_bytes(const cli_options& options);

// Why the options' copies cannot run: their buffers would touch more memory
// than is available.
std::optional<std::string> copies_refusal(const cli_options& options);
