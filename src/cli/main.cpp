// reduz: with no arguments, the benchmark run of the built-in term T(1000);
// the options reduce other terms and report more.
#include "command.h"

int main(int argc, char** argv) { return run_command(argc, argv); }
