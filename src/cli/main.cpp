// reduz: with no arguments, the benchmark run of the built-in term T(1000);
// the options reduce other terms and report more.
#include "command.h"
#include "rewriting/kernels/dispatch.h"

int main(int argc, char** argv) {
    select_kernel_set();
    return run_command(argc, argv);
}
