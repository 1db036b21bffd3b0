// The command line: the plan of the runs, where its term comes from, and what
// to report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure/plan.h"

enum class term_source { builtin, level, text, file };

struct cli_options {
    run_plan plan;  // plan.term holds --term's text, and --file's once read
    term_source source = term_source::builtin;
    std::string file_path;  // for term_source::file; "-" is standard input
    bool json = false;
    bool stats = false;
    bool trace = false;
    bool progress = false;
    bool floor = false;        // the run's floors measured beside it (measure/floors.h)
    std::string profile_path;  // empty: no profile
};

// What parsing the command line came to: the options to run with, or an exit
// status to end with at once (after --help, --version or a bad option, whose
// message has been written).
struct parsed_command_line {
    cli_options options;
    std::optional<int> exit_status;
};

parsed_command_line parse_options(int argc, char** argv);

// The long names of every option the command line takes, as --help lists
// them.
std::vector<std::string> option_names();
