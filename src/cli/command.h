// The program behind the command line: parses the options, loads and checks
// the term, runs it and reports. Returns the exit status.
#pragma once

int run_command(int argc, char** argv);
