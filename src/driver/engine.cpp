/*
 * Puts two engines behind one interface: the traits of the chosen kind set how many buffers there
 * are, and run takes the term from the start of the first.
 */
#include "engine.h"

#include <cstring>

namespace {

// In the order of engine_kind.
constexpr engine_traits engines[] = {
    {.name = "copy",
     .buffers = 2,
     .largest_capacity = largest_copy_capacity,
     .copies_whole_term = true},
    {.name = "fast", .buffers = 1, .largest_capacity = INT64_MAX, .copies_whole_term = false},
};

}  // namespace

// The kind's value is the index, so a new kind needs its row at the same position.
const engine_traits& traits_of(engine_kind engine) { return engines[static_cast<int>(engine)]; }

std::optional<engine_kind> engine_named(std::string_view name) {
    for (const engine_kind engine : {engine_kind::copy, engine_kind::fast})
        if (name == engine_name(engine)) return engine;
    return std::nullopt;
}

reducer::reducer(engine_kind engine, int64_t capacity, buffer_home home)
    : engine_(engine), buffers_(capacity, traits_of(engine).buffers, home) {}

run_record reducer::run(int64_t length, int64_t max_steps, const step_observer* observer) {
    if (engine_ == engine_kind::fast)
        return fast_.reduce(buffers_[0], capacity(), length, max_steps, observer);
    // The copy engine's capacity is held to largest_copy_capacity, within 32 bits.
    return reduce_term(buffers_[0], buffers_[1], static_cast<int32_t>(capacity()),
                       static_cast<int32_t>(length), max_steps, observer);
}

// Overwrites the first `bytes` bytes of each buffer the engine uses, so it must come before the
// term is put in place, and `bytes` must not exceed the capacity.
void reducer::touch(int64_t bytes) const {
    for (int i = 0; i < traits_of(engine_).buffers; i++)
        std::memset(buffers_[i], 0, static_cast<size_t>(bytes));
}
