// The command line: which term to reduce, with which engine, how, and what to
// report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/buffers.h"
#include "driver/loop.h"

enum class term_source { builtin, level, text, file };

// The copy engine, reduce_term, is the benchmark's; the fast engine,
// reduce_term_fast, reduces terms far past its reach.
enum class engine_kind { copy, fast };

// The engine's name as --engine takes it and the reports give it.
const char* engine_name(engine_kind engine);

// The term buffers of the capacity that the engine takes: the copy engine two,
// the fast engine one, for the initial and the final term.
constexpr int buffers_taken(engine_kind engine) { return engine == engine_kind::copy ? 2 : 1; }

struct cli_options {
    term_source source = term_source::builtin;
    int level = 0;          // for term_source::level
    std::string term_text;  // for term_source::text
    std::string file_path;  // for term_source::file; "-" is standard input
    engine_kind engine = engine_kind::copy;
    int64_t capacity = buffer_capacity;  // bytes of the largest term with its NUL
    int64_t max_steps = no_step_limit;
    bool json = false;
    bool stats = false;
    bool trace = false;
    bool progress = false;
    std::string profile_path;  // empty: no profile
    int repeat = 1;
    std::vector<int> sweep_levels;  // --sweep: the levels of T(n) to run in turn; empty: no sweep
    bool verify = false;            // --verify: the other engine reduces the term too
    int copies = 0;  // copies run at once, each on a CPU of its own; 0: one run, without --copies
};

// What parsing the command line came to: the options to run with, or an exit
// status to end with at once (after --help, --version or a bad option, whose
// message has been written).
struct parsed_command_line {
    cli_options options;
    std::optional<int> exit_status;
};

parsed_command_line parse_options(int argc, char** argv);

// Whether the term comes as bytes (--term, --file), which the JSON workload
// names by their hash.
bool term_given_as_bytes(const cli_options& options);

// The engine that --verify checks a run of `engine` with.
constexpr engine_kind other_engine(engine_kind engine) {
    return engine == engine_kind::copy ? engine_kind::fast : engine_kind::copy;
}

// The level of the built-in family that the options name, or 0 for a term of
// no level.
int level_of(const cli_options& options);
