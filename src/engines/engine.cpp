#include "engine.h"

#include <cstring>

#include "platform/machine.h"

namespace {

// In the order of engine_kind.
constexpr engine_traits engines[] = {
    {.name = "copy",
     .buffers = 2,
     .largest_capacity = largest_copy_capacity,
     .largest_reason = "its positions are 32-bit",
     .copies_whole_term = true},
    {.name = "fast",
     .buffers = 0,
     .largest_capacity = largest_fast_capacity,
     .largest_reason = "the lengths a step computes stay within 63 bits",
     .copies_whole_term = false},
};

}  // namespace

const engine_traits& traits_of(engine_kind engine) { return engines[static_cast<int>(engine)]; }

std::optional<engine_kind> engine_named(std::string_view name) {
    for (const engine_kind engine : {engine_kind::copy, engine_kind::fast})
        if (name == engine_name(engine)) return engine;
    return std::nullopt;
}

reducer::reducer(engine_kind engine, int64_t capacity, buffer_home home, int64_t memory_budget)
    : engine_(engine), capacity_(capacity) {
    if (engine == engine_kind::copy) buffers_.emplace(capacity, traits_of(engine).buffers, home);
    fast_.set_cell_budget(memory_budget);
}

char* reducer::term(int64_t length) {
    return engine_ == engine_kind::fast ? fast_.term(length) : (*buffers_)[0];
}

run_record reducer::run(int64_t length, int64_t max_steps, const step_observer* observer) {
    if (engine_ == engine_kind::fast)
        return fast_.reduce_own(capacity_, length, max_steps, observer);
    // The copy engine's capacity is held to largest_copy_capacity, within 32 bits.
    return reduce_term((*buffers_)[0], (*buffers_)[1], static_cast<int32_t>(capacity_),
                       static_cast<int32_t>(length), max_steps, observer);
}

// The fast engine's cells are touched as they are made, and its text holds
// the initial term, written before the start.
void reducer::touch(int64_t bytes) const {
    if (engine_ == engine_kind::fast) return;
    for (int i = 0; i < traits_of(engine_).buffers; i++)
        std::memset((*buffers_)[i], 0, static_cast<size_t>(bytes));
}

bool reducer::on_huge_pages() const {
    if (buffers_) return buffers_->on_huge_pages();
    // The fast engine's memory is its cells', its texts as short as its terms.
    const char* cells = fast_.first_cell_chunk();
    return cells != nullptr && ::on_huge_pages(cells, cell_store::chunk_bytes);
}
