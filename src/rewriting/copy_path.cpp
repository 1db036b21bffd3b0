#include <cstdlib>
#include <cstring>

#include "copy.h"
#include "kernels.h"

// The portable kernels until the choice below runs, so that a copy made
// before it is still right.
copy_kernel copy_chosen = copy_portable;
copy_kernel move_chosen = move_left_portable;
scan_kernel scan_chosen = casa_parenteses_portable;

namespace {

const char* chosen_name = "portable";

void use_portable() {
    copy_chosen = copy_portable;
    move_chosen = move_left_portable;
    scan_chosen = casa_parenteses_portable;
    chosen_name = "portable";
}

#if defined(__x86_64__)
// Whether this CPU runs the AVX2 kernels. This may run before the compiler
// runtime's own start-up code has read the CPU, so it reads it first.
bool cpu_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

void use_avx2() {
    copy_chosen = copy_avx2;
    move_chosen = move_left_avx2;
    scan_chosen = casa_parenteses_avx2;
    chosen_name = "avx2";
}
#endif

// The path named by REDUZ_COPY_PATH when it can run, else the fastest one.
bool choose_at_start() {
    return choose_copy_path(std::getenv("REDUZ_COPY_PATH")) || choose_copy_path(nullptr);
}

const bool chosen_at_start = choose_at_start();

}  // namespace

const char* copy_path_name() { return chosen_name; }

bool choose_copy_path(const char* name) {
    bool fastest = name == nullptr;
#if defined(__x86_64__)
    if ((fastest || std::strcmp(name, "avx2") == 0) && cpu_has_avx2()) {
        use_avx2();
        return true;
    }
#endif
    if (!fastest && std::strcmp(name, "portable") != 0) return false;
    use_portable();
    return true;
}
