// Both engines on the input as a term: the same text after every step, the
// same record, and the record's own invariants. Inputs that are no term
// (unbalanced, with a NUL) are skipped. The small capacity and step limit
// keep each run short and reach the capacity stop.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "driver/fast_engine.h"
#include "driver/loop.h"
#include "rewriting/kernels/dispatch.h"
#include "driver/result_check.h"
#include "rewriting/term.h"

namespace {

constexpr int32_t capacity = 4096;
constexpr int64_t max_steps = 300;

char copy_current[capacity], copy_other[capacity], fast_buffer[capacity];
// After each step of the copy engine, its head and term, one after the other
// in copy_steps, each ending at its copy_step_ends: one string, not one a
// step, runs the corpus in half the time.
std::string copy_steps;
std::vector<size_t> copy_step_ends;
int64_t fast_steps;
fast_engine engine;

void record_term(void*, int64_t, char head, const char* term, int64_t length) {
    if (length >= capacity) std::abort();
    copy_steps.push_back(head);
    copy_steps.append(term, static_cast<size_t>(length));
    copy_step_ends.push_back(copy_steps.size());
}

void compare_term(void*, int64_t step, char head, const char* term, int64_t length) {
    fast_steps = step;
    const size_t at = static_cast<size_t>(step) - 1;
    if (at >= copy_step_ends.size()) std::abort();
    const size_t start = at == 0 ? 0 : copy_step_ends[at - 1];
    const std::string_view expected(copy_steps.data() + start, copy_step_ends[at] - start);
    if (expected[0] != head ||
        expected.substr(1) != std::string_view(term, static_cast<size_t>(length)))
        std::abort();
}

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
    const int32_t length = static_cast<int32_t>(size);
    const char* text = reinterpret_cast<const char*>(data);
    if (check_parentheses(text, length) >= 0) return 0;

    std::memcpy(copy_current, text, size);
    copy_current[size] = '\0';
    copy_steps.clear();
    copy_step_ends.clear();
    const step_observer copy_observer{record_term, nullptr};
    const run_record copy =
        reduce_term(copy_current, copy_other, capacity, length, max_steps, &copy_observer);

    std::memcpy(fast_buffer, text, size);
    fast_buffer[size] = '\0';
    fast_steps = 0;
    const step_observer fast_observer{compare_term, nullptr};
    const run_record fast = engine.reduce(fast_buffer, capacity, length, max_steps, &fast_observer);

    check_invariants(copy);
    check_invariants(fast);
    if (!check_same_run(fast, copy).empty() || engine.live_cells() != 0) std::abort();
    if (fast_steps != static_cast<int64_t>(copy_step_ends.size())) std::abort();
    return 0;
}
