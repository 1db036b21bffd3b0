// The program behind the command line: parses the options into a plan, loads
// and checks its term, measures it and reports.
#pragma once

// Returns the exit status.
int run_command(int argc, char** argv);
