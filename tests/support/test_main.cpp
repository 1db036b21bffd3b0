// The tests' main: the kernel set is chosen first, as every program of the
// project chooses it.
#include <gtest/gtest.h>

#include "rewriting/kernels/dispatch.h"

int main(int argc, char** argv) {
    select_kernel_set();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
