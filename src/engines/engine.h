// The two engines: what each is, the buffers it takes, how far its capacity
// reaches, and the one way to run either on buffers of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "fast_engine.h"
#include "loop.h"
#include "term_buffers.h"

// The copy engine, reduce_term, is the benchmark's; the fast engine,
// reduce_term_fast, reduces terms far past its reach.
enum class engine_kind { copy, fast };

struct engine_traits {
    const char* name;  // as --engine takes it and the reports give it
    // Term buffers of the capacity: the copy engine's two; none for the fast
    // engine, whose capacity bounds its terms' length, and whose texts are
    // as long as what it writes.
    int buffers;
    int64_t largest_capacity;    // the largest capacity its positions and its record take
    const char* largest_reason;  // why it is the largest
    bool copies_whole_term;      // whether every step writes the whole term again
};

const engine_traits& traits_of(engine_kind engine);

inline const char* engine_name(engine_kind engine) { return traits_of(engine).name; }

// The engine of that name, if there is one.
std::optional<engine_kind> engine_named(std::string_view name);

// The engine that checks a run of `engine` (--verify).
constexpr engine_kind other_engine(engine_kind engine) {
    return engine == engine_kind::copy ? engine_kind::fast : engine_kind::copy;
}

// An engine with the buffers it runs on, both kept from run to run: the pages
// of the buffers stay committed, and the fast engine keeps its cells, as the
// copy engine keeps its buffers (a new fast engine's run of T(10000) took
// twice as long: docs/notebook.md, 2026-12-18, 6086cf7).
class reducer {
  public:
    // Throws std::bad_alloc when a buffer cannot be mapped. The fast engine's
    // cells take at most memory_budget bytes: past it, a run throws
    // std::bad_alloc.
    reducer(engine_kind engine, int64_t capacity, buffer_home home, int64_t memory_budget);

    engine_kind engine() const { return engine_; }
    int64_t capacity() const { return capacity_; }

    // Where the initial term of `length` bytes goes, with its NUL, before a
    // run; throws std::bad_alloc when the fast engine cannot have its text.
    char* term(int64_t length);

    // Reduces the term of `length` bytes at term(length); the record names
    // where the final term is left.
    run_record run(int64_t length, int64_t max_steps, const step_observer* observer);

    // Commits the first `bytes` of every buffer by writing them.
    void touch(int64_t bytes) const;

    // Whether every buffer has huge pages behind it now; for the fast
    // engine, the first chunk of its cells.
    bool on_huge_pages() const;

  private:
    engine_kind engine_;
    int64_t capacity_;
    std::optional<term_buffers> buffers_;  // the copy engine's
    fast_engine fast_;
};
