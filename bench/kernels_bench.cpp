// Each primitive of a step on its own, on the run's two buffers, from 1 KiB
// to 16 MiB: the kernels of every set this CPU runs, the portable set's copy
// and move being memcpy and memmove themselves.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>

#include "engines/buffers.h"
#include "kernel_set_check.h"
#include "measure/builtin_term.h"
#include "rewriting/kernels/kernel_set.h"

namespace {

constexpr int64_t smallest = int64_t{1} << 10;
constexpr int64_t largest = int64_t{16} << 20;

// Copies range(0) bytes back and forth between the two buffers, as the rule
// steps do, to range(1) bytes past the start of the other buffer: a rule's
// remainder lands at any offset.
void copy_to_the_other_buffer(benchmark::State& state, copy_kernel copy) {
    size_t n = static_cast<size_t>(state.range(0));
    size_t offset = static_cast<size_t>(state.range(1));
    char* from = entrada;
    char* to = saida;
    for (auto _ : state) {
        copy(to + offset, from, n);
        benchmark::ClobberMemory();
        std::swap(from, to);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Moves range(0) bytes two places left in one buffer, as an unwrapping does.
void move_in_place(benchmark::State& state, copy_kernel move) {
    size_t n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        move(entrada, entrada + 2, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Finds the end of a group of about range(0) bytes that holds built-in
// levels, as D's fourth item does.
void scan_group(benchmark::State& state, scan_kernel scan) {
    int level = static_cast<int>(state.range(0) / 31);
    entrada[0] = '(';
    int32_t length = write_level(entrada + 1, level) + 1;
    entrada[length] = ')';
    for (auto _ : state) {
        int32_t pos = 1;
        benchmark::DoNotOptimize(scan(entrada, &pos, length + 1));
    }
    state.SetBytesProcessed(state.iterations() * (length + 1));
}

// Copies the same group to the other buffer as it scans it, as a rule copies
// its last item.
void copy_group_to_the_other_buffer(benchmark::State& state, group_copy_kernel copy_group) {
    int level = static_cast<int>(state.range(0) / 31);
    entrada[0] = '(';
    int32_t length = write_level(entrada + 1, level) + 1;
    entrada[length] = ')';
    for (auto _ : state) {
        int32_t pos = 1;
        benchmark::DoNotOptimize(copy_group(saida, entrada, &pos, length + 1));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (length + 1));
}

void add_copy(const std::string& name, copy_kernel k) {
    benchmark::RegisterBenchmark(name.c_str(), copy_to_the_other_buffer, k)
        ->ArgsProduct({benchmark::CreateRange(smallest, largest, 4), {0, 5}});
}

void add_move(const std::string& name, copy_kernel k) {
    benchmark::RegisterBenchmark(name.c_str(), move_in_place, k)
        ->RangeMultiplier(4)
        ->Range(smallest, largest);
}

void add_scan(const std::string& name, scan_kernel k) {
    benchmark::RegisterBenchmark(name.c_str(), scan_group, k)
        ->RangeMultiplier(4)
        ->Range(smallest, largest);
}

void add_copy_group(const std::string& name, group_copy_kernel k) {
    benchmark::RegisterBenchmark(name.c_str(), copy_group_to_the_other_buffer, k)
        ->RangeMultiplier(4)
        ->Range(smallest, largest);
}

}  // namespace

int main(int argc, char** argv) {
    select_kernel_set_or_exit("reduz_kernels_bench");
    prepare_buffers();
    std::memset(entrada, 'a', buffer_capacity);
    std::memset(saida, 'b', buffer_capacity);
    for (const kernel_set* set : kernel_sets_this_cpu_runs()) {
        if (set->prepare != nullptr) set->prepare();
        add_copy("copy/" + std::string(set->name), set->copy);
        add_move("move/" + std::string(set->name), set->move);
        add_scan("scan/" + std::string(set->name), set->scan);
        add_copy_group("copy_group/" + std::string(set->name), set->copy_group);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
