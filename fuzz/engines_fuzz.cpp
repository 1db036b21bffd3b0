// Both engines on the input as a term: the same text after every step, the
// same record, and the record's own invariants. Inputs that are no term
// (unbalanced, with a NUL) are skipped. The small capacity and step limit
// keep each run short and reach the capacity stop.
//
// Built with ENGINES_FUZZ_MANY_CELLS (the target engines_many_cells), the
// input is repeated into a term of more than many_cells bytes before the
// runs: as a list of copies for an input of even length, nested as the last
// item of the copy before for an odd one. The fast engine reads a term as
// one slice of its text and makes cells for what its steps take apart, in
// chunks of 2 MiB (cell_store.h); these terms are what a chunk's worth of
// cells would once have held. Its steps write the whole text for the
// comparison, so fewer of them keep these runs quick.
//
// Built with ENGINES_FUZZ_LONG_RUNS (the target engines_long_runs), every
// byte of the input but a parenthesis becomes a run of run_bytes copies of
// itself, so that the fast engine's steps take long runs of atoms and large
// groups out of its slices, and write them back whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>

#include "engine_steps.h"
#include "engines/cell_store.h"
#include "engines/loop.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/term.h"

namespace {

#if defined(ENGINES_FUZZ_MANY_CELLS)
// Twice the cells of a chunk of the fast engine's.
constexpr int64_t many_cells = 2 * cell_store::chunk_cells;
constexpr int32_t capacity = 1 << 19;
constexpr int64_t max_steps = 12;
#elif defined(ENGINES_FUZZ_LONG_RUNS)
constexpr size_t run_bytes = 100;
constexpr int32_t capacity = 1 << 20;
constexpr int64_t max_steps = 60;
#else
constexpr int32_t capacity = 4096;
constexpr int64_t max_steps = 300;
#endif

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

#if defined(ENGINES_FUZZ_MANY_CELLS)
// The term of copies of input, as the comment at the top says: what would
// be a cell for every byte but a ')', each nest one more.
std::string many_copies(std::string_view input) {
    const int64_t input_cells =
        static_cast<int64_t>(input.size()) - std::count(input.begin(), input.end(), ')');
    const bool nested = input.size() % 2 == 1;
    std::string term;
    int64_t cells = 0, nests = 0;
    for (;;) {
        term += input;
        cells += input_cells;
        if (cells > many_cells) break;
        if (nested) {
            term += '(';
            cells++;
            nests++;
        }
    }
    return term + std::string(static_cast<size_t>(nests), ')');
}
#elif defined(ENGINES_FUZZ_LONG_RUNS)
std::string long_runs(std::string_view input) {
    std::string term;
    for (const char byte : input) term.append(byte == '(' || byte == ')' ? 1 : run_bytes, byte);
    return term;
}
#endif

}  // namespace

// The kernels in use are chosen first, as in every program of the project.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    select_kernel_set();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= capacity || std::memchr(data, '\0', size) != nullptr) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (survey_text(input.data(), static_cast<int64_t>(size)).unbalanced >= 0) return 0;
#if defined(ENGINES_FUZZ_MANY_CELLS)
    if (size == 0) return 0;
    const std::string copies = many_copies(input);
    const std::string_view term = copies;
#elif defined(ENGINES_FUZZ_LONG_RUNS)
    if (size > capacity / run_bytes) return 0;
    const std::string runs = long_runs(input);
    const std::string_view term = runs;
#else
    const std::string_view term = input;
#endif

    if (!engines.compare(term, capacity, max_steps).empty()) std::abort();
    check_invariants(engines.copy_record());
    check_invariants(engines.fast_record());
    return 0;
}
