/*
 * Holds the kernel sets in order of preference and searches them by name or by what the CPU runs.
 * A search that finds nothing returns a set whose runs_here() is false, so callers test that and
 * not a null.
 */
#include <cstdlib>

#include "entries.h"
#include "kernel_set.h"

namespace {

// The order decides: sized runs wherever AVX2 does, so by default it is taken before avx512 and
// avx2, which are then put in use only by name.
constinit const kernel_set* const table[] = {
#if defined(__x86_64__)
    // T(200) nearer its floor than with the AVX2 set (docs/notebook.md, 2026-12-18, 7e0c095).
    &sized_kernel_set,
    // Its scan ran T(200) faster than the AVX2 one (docs/notebook.md, 2026-12-18, d0e6372).
    &avx512_kernel_set,
    // T(200) nearer its floor than with the portable set (docs/notebook.md, 2026-12-18, 891ebc6).
    &avx2_kernel_set,
#endif
    &portable_kernel_set,
};

bool runs_nowhere() { return false; }

// Aborts, since returning would leave the destination unwritten and the caller unaware.
[[noreturn]] void refuse_copy(char*, const char*, size_t) { std::abort(); }

[[noreturn]] int32_t refuse_scan(const char*, int32_t*, int32_t) { std::abort(); }

[[noreturn]] int32_t refuse_copy_group(char*, const char*, int32_t*, int32_t) { std::abort(); }

}  // namespace

constinit const std::span<const kernel_set* const> kernel_sets{table};

constinit const kernel_set unsupported_kernel_set{
    .name = "unsupported",
    .runs_here = runs_nowhere,
    .copy = refuse_copy,
    .move = refuse_copy,
    .scan = refuse_scan,
    .copy_group = refuse_copy_group,
    .streams_from = never_streams,
    .kernels = [] { return std::string("copy: none; move: none"); },
};

// A listed name whose set this CPU cannot run gets the same result as an unknown name.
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
