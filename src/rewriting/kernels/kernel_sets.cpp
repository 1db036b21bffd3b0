#include <cstdlib>

#include "entries.h"
#include "kernel_set.h"

namespace {

constinit const kernel_set* const table[] = {
#if defined(__x86_64__)
    // Run/floor of T(200) on an Intel Xeon: 1.16 with these, 1.31 with the
    // AVX2 ones alone.
    &sized_kernel_set,
    // The AVX2 copy and move with the AVX-512 scan, with which T(200) ran
    // 1.2 % faster than with the AVX2 one.
    &avx512_kernel_set,
    // Run/floor of T(200): 1.09 with these, 2.36 with the portable ones.
    &avx2_kernel_set,
#endif
    &portable_kernel_set,
};

bool runs_nowhere() { return false; }

[[noreturn]] void refuse_copy(char*, const char*, size_t) { std::abort(); }

[[noreturn]] int32_t refuse_scan(const char*, int32_t*) { std::abort(); }

}  // namespace

constinit const std::span<const kernel_set* const> kernel_sets{table};

constinit const kernel_set unsupported_kernel_set{
    .name = "unsupported",
    .runs_here = runs_nowhere,
    .copy = refuse_copy,
    .move = refuse_copy,
    .scan = refuse_scan,
    .streams_from = never_streams,
    .kernels = [] { return std::string("copy: none; move: none"); },
};

const kernel_set& find_kernel_set(std::string_view name, std::span<const kernel_set* const> sets) {
    for (const kernel_set* set : sets)
        if (name == set->name && set->runs_here()) return *set;
    return unsupported_kernel_set;
}

const kernel_set& fastest_kernel_set(std::span<const kernel_set* const> sets) {
    for (const kernel_set* set : sets)
        if (set->runs_here()) return *set;
    return unsupported_kernel_set;
}

std::vector<const kernel_set*> kernel_sets_this_cpu_runs(std::span<const kernel_set* const> sets) {
    std::vector<const kernel_set*> runnable;
    for (const kernel_set* set : sets)
        if (set->runs_here()) runnable.push_back(set);
    return runnable;
}
