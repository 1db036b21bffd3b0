#include "engine.h"

#include <cstring>

#include "fast_engine.h"
#include "loop.h"
#include "platform/machine.h"

namespace {

constexpr int copy_buffer_count = 2;

class copy_reducer final : public reducer {
  public:
    copy_reducer(int64_t capacity, buffer_home home)
        : reducer(capacity), buffers_(capacity, copy_buffer_count, home) {}

    // The term is copied in by memcpy, not by the kernels, whose calls a
    // record of the run counts as the run's.
    void take_term(std::string_view initial) override {
        std::memcpy(buffers_[0], initial.data(), initial.size());
        buffers_[0][initial.size()] = '\0';
        length_ = static_cast<int32_t>(initial.size());
    }

    // The copy engine's capacity is held to largest_copy_capacity, within
    // 32 bits.
    run_record run(std::optional<int64_t> max_steps, const step_observer* observer) override {
        return reduce_term(buffers_[0], buffers_[1], static_cast<int32_t>(capacity()), length_,
                           max_steps, observer);
    }

    void touch(int64_t bytes) const override {
        for (int i = 0; i < copy_buffer_count; i++)
            std::memset(buffers_[i], 0, static_cast<size_t>(bytes));
    }

    std::vector<memory_range> memory() const override { return buffers_.ranges(); }

    std::span<char* const> copy_buffers() const override { return buffers_.all(); }

  private:
    term_buffers buffers_;
    int32_t length_ = 0;  // of the term taken
};

// Its cells are touched as they are made.
class fast_reducer final : public reducer {
  public:
    fast_reducer(int64_t capacity, int64_t memory_budget) : reducer(capacity) {
        engine_.set_cell_budget(memory_budget);
    }

    void take_term(std::string_view initial) override { initial_ = initial; }

    run_record run(std::optional<int64_t> max_steps, const step_observer* observer) override {
        return engine_.reduce(capacity(), initial_, max_steps, observer);
    }

    void touch(int64_t) const override {}

    // Its memory is its cells', its texts as short as its terms.
    std::vector<memory_range> memory() const override {
        const char* cells = engine_.first_cell_chunk();
        if (cells == nullptr) return {};
        return {{cells, cell_store::chunk_bytes}};
    }

    std::span<char* const> copy_buffers() const override { return {}; }

  private:
    fast_engine engine_;
    std::string_view initial_;
};

// The one cell of the slice that holds the initial term; at the peak, the
// cells then and those a step makes, and the final term's text and its NUL.
// Any term of the capacity: each cell alive holds a byte of the term at
// least, but those of the contents the cache keeps, and the final text is at
// most the capacity.
constexpr int64_t cell_bytes = sizeof(cell);
constexpr held_memory fast_memory = {
    .initial = cell_bytes,
    .at_peak = [](int64_t peak_cells, int64_t final_length) -> int64_t {
        return (peak_cells + largest_step_cells) * cell_bytes + final_length + 1;
    },
    .of_capacity = [](int64_t capacity) -> int64_t {
        const int64_t cells = capacity - 1 + content_cache::most_cells;
        if (cells > (INT64_MAX - capacity) / cell_bytes) return INT64_MAX;
        return cells * cell_bytes + capacity;
    },
};

// The copy engine's first 1,000 steps bring its code, its branches and the
// translations of its buffers in, at the cost of a few small terms; the fast
// engine settles with a whole run.
constexpr int64_t copy_settling_steps = 1000;

constexpr engine_traits engines[] = {
    {.kind = engine_kind::copy,
     .name = "copy",
     .buffers = copy_buffer_count,
     .largest_capacity = largest_copy_capacity,
     .largest_reason = "its positions are 32-bit",
     .past_capacity =
         [](int64_t capacity) {
             return "does not fit the " + std::to_string(capacity) + "-byte buffer with its NUL";
         },
     .copies_whole_term = true,
     .holds = nullptr,
     .checked_by = engine_kind::fast,
     .settling_steps = copy_settling_steps,
     .make = [](int64_t capacity, buffer_home home, int64_t) -> std::unique_ptr<reducer> {
         return std::make_unique<copy_reducer>(capacity, home);
     }},
    {.kind = engine_kind::fast,
     .name = "fast",
     .buffers = 0,
     .largest_capacity = largest_fast_capacity,
     .largest_reason = "the lengths a step computes stay within 63 bits",
     .past_capacity =
         [](int64_t capacity) {
             return "is longer with its NUL than the " + std::to_string(capacity) +
                    " bytes that the fast engine's capacity allows a term";
         },
     .copies_whole_term = false,
     .holds = &fast_memory,
     .checked_by = engine_kind::copy,
     .settling_steps = std::nullopt,
     .make = [](int64_t capacity, buffer_home, int64_t memory_budget) -> std::unique_ptr<reducer> {
         return std::make_unique<fast_reducer>(capacity, memory_budget);
     }},
};

static_assert([] {
    for (size_t i = 0; i < std::size(engines); i++)
        if (static_cast<size_t>(engines[i].kind) != i) return false;
    return true;
}());

}  // namespace

const engine_traits& traits_of(engine_kind engine) { return engines[static_cast<int>(engine)]; }

std::optional<std::string> term_fit_fault(engine_kind engine, int64_t length, int64_t capacity) {
    if (length < capacity) return std::nullopt;
    return "the term " + traits_of(engine).past_capacity(capacity);
}

std::vector<std::string_view> engine_names() {
    std::vector<std::string_view> names;
    for (const engine_traits& traits : engines) names.push_back(traits.name);
    return names;
}

std::optional<engine_kind> engine_named(std::string_view name) {
    for (const engine_traits& traits : engines)
        if (name == traits.name) return traits.kind;
    return std::nullopt;
}

std::unique_ptr<reducer> make_reducer(engine_kind engine, int64_t capacity, buffer_home home,
                                      int64_t memory_budget) {
    return traits_of(engine).make(capacity, home, memory_budget);
}
