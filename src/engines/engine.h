// The engines, in one table: what each is, how far its capacity reaches, and
// the one way to run any of them on buffers of its own. A new engine is a row
// of the table and a class of reducer (engine.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run_record.h"
#include "term_buffers.h"

// In the order of the table's rows.
enum class engine_kind { copy, fast };

// The benchmark's engine, which a run has unless it names another.
inline constexpr engine_kind default_engine = engine_kind::copy;

class reducer;

// What an engine holds beyond its term buffers and the initial term's text,
// which it reads where the plan holds it, with the bounds a plan can know
// before the run: the fast engine's cells and its written text.
struct held_memory {
    // Before the first step.
    int64_t initial;
    // At the peak of a run that peaks at `peak_cells` cells, to a final term
    // of `final_length` bytes.
    int64_t (*at_peak)(int64_t peak_cells, int64_t final_length);
    // A bound for any run at the capacity, known before the term is read;
    // INT64_MAX where it passes 2^63 - 1.
    int64_t (*of_capacity)(int64_t capacity);
};

struct engine_traits {
    engine_kind kind;
    const char* name;  // as --engine takes it and the reports give it
    // Term buffers of the capacity: the copy engine's two; none for the fast
    // engine, whose capacity bounds its terms' length, and whose texts are
    // as long as what it writes.
    int buffers;
    int64_t largest_capacity;    // the largest capacity its positions and its record take
    const char* largest_reason;  // why it is the largest
    // What a term longer than the capacity with its NUL does: "does not fit
    // the 64-byte buffer with its NUL".
    std::string (*past_capacity)(int64_t capacity);
    bool copies_whole_term;    // whether every step writes the whole term again
    const held_memory* holds;  // null for an engine that holds nothing beyond its buffers
    engine_kind checked_by;    // the engine that checks its runs (--verify)
    // The steps of the untimed run that settles the engine before timed
    // runs: enough to bring its code and its memory in; none for
    // the whole run.
    std::optional<int64_t> settling_steps;
    // The engine on buffers of its own (reducer's constructor).
    std::unique_ptr<reducer> (*make)(int64_t capacity, buffer_home home, int64_t memory_budget);
};

const engine_traits& traits_of(engine_kind engine);

inline const char* engine_name(engine_kind engine) { return traits_of(engine).name; }

// Why the engine refuses a term of `length` bytes at the capacity: it does
// not fit with its NUL; none when it fits.
std::optional<std::string> term_fit_fault(engine_kind engine, int64_t length, int64_t capacity);

// Every engine's name, in the table's order.
std::vector<std::string_view> engine_names();

// The engine of that name, if there is one.
std::optional<engine_kind> engine_named(std::string_view name);

// An engine with the buffers it runs on, both kept from run to run: the pages
// of the buffers stay committed, and the fast engine keeps its cells, as the
// copy engine keeps its buffers (a new fast engine's run of T(10000) took
// twice as long: docs/notebook.md, 2026-12-18, 6086cf7).
class reducer {
  public:
    virtual ~reducer() = default;

    int64_t capacity() const { return capacity_; }

    // Takes `initial` as the next run's term, before the run and outside
    // its time: the copy engine copies it into its first buffer, which the
    // run rewrites; the fast engine reads it in place, so that it stays
    // where it is, unchanged, until the run ends.
    virtual void take_term(std::string_view initial) = 0;

    // Reduces the term taken last, which each run needs taken anew; the
    // record names where the final term is left.
    virtual run_record run(std::optional<int64_t> max_steps, const step_observer* observer) = 0;

    // Commits the first `bytes` of every buffer by writing them; an engine
    // whose memory is touched as it is made has nothing to do.
    virtual void touch(int64_t bytes) const = 0;

    // Where its buffers are, or its cells, for on_huge_pages; none before
    // the fast engine's first run.
    virtual std::vector<memory_range> memory() const = 0;

    // The buffers whose every step copies the whole term between them, the
    // first holding the initial term; none for an engine that keeps its
    // terms otherwise.
    virtual std::span<char* const> copy_buffers() const = 0;

  protected:
    explicit reducer(int64_t capacity) : capacity_(capacity) {}

  private:
    int64_t capacity_;
};

// The engine on buffers of its own of `capacity`. Throws std::bad_alloc when
// a buffer cannot be mapped. The fast engine's cells take at most
// memory_budget bytes: past it, a run throws std::bad_alloc.
std::unique_ptr<reducer> make_reducer(engine_kind engine, int64_t capacity, buffer_home home,
                                      int64_t memory_budget);
