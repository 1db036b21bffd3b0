// Both engines on the input as a term: the same text after every step, the
// same record, and the record's own invariants. Inputs that are no term
// (unbalanced, with a NUL) are skipped. The small capacity and step limit
// keep each run short and reach the capacity stop.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string_view>

#include "driver/loop.h"
#include "engine_steps.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/term.h"

namespace {

constexpr int32_t capacity = 4096;
constexpr int64_t max_steps = 300;

// One for every input: its buffers and the fast engine's cells are reused.
engine_steps engines;

void check_invariants(const run_record& rec) {
    if (std::accumulate(std::begin(rec.heads), std::end(rec.heads), int64_t{0}) != rec.steps)
        std::abort();
    if (rec.unwraps != rec.heads[static_cast<unsigned char>('(')]) std::abort();
    if (rec.initial_length >= capacity || rec.peak_length >= capacity ||
        rec.final_length >= capacity)
        std::abort();
    if (rec.final_length != static_cast<int64_t>(std::strlen(rec.final_term))) std::abort();
    if (rec.peak_length < rec.initial_length || rec.peak_length < rec.final_length) std::abort();
    if ((rec.stop == stop_reason::capacity) != (rec.refused_length >= capacity)) std::abort();
    if (rec.steps > max_steps) std::abort();
}

}  // namespace

// The kernels in use are chosen first, as in every program of the project.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    select_kernel_set();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= capacity || std::memchr(data, '\0', size) != nullptr) return 0;
    const std::string_view term(reinterpret_cast<const char*>(data), size);
    if (check_parentheses(term.data(), static_cast<int64_t>(size)) >= 0) return 0;

    if (!engines.compare(term, capacity, max_steps).empty()) std::abort();
    check_invariants(engines.copy_record());
    check_invariants(engines.fast_record());
    return 0;
}
