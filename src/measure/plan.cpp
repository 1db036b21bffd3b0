/*
 * Answers questions about a run plan: which level of T(n) it reduces, how long its term is, how
 * much memory it takes, and whether that fits. The sizing functions go through largest_level_of,
 * so a sweep is sized by its largest level and a term given as bytes by the plan's capacity. The
 * refusal functions return a message, or none when the plan may go ahead; they compare sizes and
 * allocate no buffers.
 */
#include "plan.h"

#include <algorithm>

#include "platform/machine.h"

std::optional<int> level_of(const run_plan& plan) {
    if (const family_level* family = std::get_if<family_level>(&plan.term)) return family->level;
    return std::nullopt;
}

std::optional<int> whole_level_of(const run_plan& plan) {
    const std::optional<int> level = level_of(plan);
    if (level && level_runs_whole(*level, plan.max_steps)) return level;
    return std::nullopt;
}

// Only the term changes. The sweep list is copied too, so touched_bytes and memory_need on the
// result still size it by the sweep's largest level.
run_plan plan_of_level(const run_plan& plan, int level) {
    run_plan level_plan = plan;
    level_plan.term = family_level{level};
    return level_plan;
}

int64_t initial_length(const run_plan& plan) {
    if (const std::optional<int> level = level_of(plan)) return level_length(*level);
    // No level means the variant holds a term_text, so this get cannot throw.
    return std::get<term_text>(plan.term).size();
}

initial_text::initial_text(const run_plan& plan) {
    if (const std::optional<int> level = level_of(plan)) {
        // The string is sized one byte past the level's length before write_level fills it, then
        // cut to the length that call returns. The view is taken last, because a resize may move
        // the bytes.
        written_.resize(static_cast<size_t>(level_length(*level)) + 1);
        written_.resize(static_cast<size_t>(write_level(written_.data(), *level)));
        view_ = written_;
    } else {
        // This view points at bytes the plan's term shares, not at a copy, so they must outlive
        // this object.
        view_ = std::get<term_text>(plan.term).view();
    }
}

namespace {

// The plan's level, or its sweep's largest; none for a term given as bytes.
std::optional<int> largest_level_of(const run_plan& plan) {
    if (plan.sweep_levels.empty()) return level_of(plan);
    return *std::max_element(plan.sweep_levels.begin(), plan.sweep_levels.end());
}

}  // namespace

int64_t touched_bytes(const run_plan& plan) {
    const std::optional<int> n = largest_level_of(plan);
    return n ? level_peak_length(*n) + 1 : plan.capacity;
}

int64_t shared_text_bytes(const run_plan& plan) {
    const std::optional<int> n = largest_level_of(plan);
    return n ? level_length(*n) + 1 : plan.capacity;
}

int64_t memory_need(const run_plan& plan, engine_kind engine) {
    const engine_traits& traits = traits_of(engine);
    const int64_t buffers = traits.buffers * touched_bytes(plan);
    if (traits.holds == nullptr) return buffers;
    const std::optional<int> n = largest_level_of(plan);
    const int64_t held = n ? traits.holds->at_peak(level_peak_cells(*n), level_final_length(*n))
                           : traits.holds->of_capacity(plan.capacity);
    int64_t need;
    // The sum saturates at INT64_MAX instead of wrapping to a negative number, which would pass
    // for a small need.
    return __builtin_add_overflow(buffers, held, &need) ? INT64_MAX : need;
}

const engine_traits* engine_holding_memory(const run_plan& plan) {
    // The plan's own engine is looked at first, and the checking engine only under verify. When
    // both hold memory, the plan's own is returned.
    for (const engine_kind engine : {plan.engine, traits_of(plan.engine).checked_by}) {
        if (engine != plan.engine && !plan.verify) break;
        if (traits_of(engine).holds != nullptr) return &traits_of(engine);
    }
    return nullptr;
}

std::string initial_need_refusal(const engine_traits& holder, int64_t need, int64_t memory) {
    return std::string("the ") + holder.name + " engine's initial term needs more than " +
           std::to_string(need) + " bytes (its text and its cell), and " + std::to_string(memory) +
           " bytes of memory are available";
}

std::optional<std::string> capacity_refusal(engine_kind engine, int64_t capacity,
                                            const machine& host) {
    const engine_traits& traits = traits_of(engine);
    if (capacity > traits.largest_capacity)
        return std::to_string(capacity) + " is above the " + traits.name + " engine's largest, " +
               std::to_string(traits.largest_capacity) + " bytes (" + traits.largest_reason + ")";
    const int64_t memory = host.physical_memory_bytes();
    // Dividing the memory avoids overflow in capacity * buffers, and the test for zero buffers
    // guards the division. With 1000 bytes and 2 buffers, a capacity of 500 passes and 501 is
    // refused.
    if (traits.buffers > 0 && capacity > memory / traits.buffers) {
        return "the copy engine's two buffers need " + std::to_string(capacity * traits.buffers) +
               " bytes, and this machine has " + std::to_string(memory) + " bytes of memory";
    }
    return std::nullopt;
}

std::optional<std::string> memory_refusal(const run_plan& plan, const machine& host) {
    const engine_traits* holder = engine_holding_memory(plan);
    if (holder == nullptr || !largest_level_of(plan)) return std::nullopt;
    const int64_t need = memory_need(plan, holder->kind) + shared_text_bytes(plan);
    const int64_t memory = host.physical_memory_bytes();
    if (need <= memory) return std::nullopt;
    return std::string("the ") + holder->name + " engine's run needs " + std::to_string(need) +
           " bytes (its cells at the peak and its text), and this machine has " +
           std::to_string(memory) + " bytes of memory";
}

// A figure past 63 bits is not given: memory_need's INT64_MAX stands for it.
std::optional<std::string> replicas_refusal(const run_plan& plan, const machine& host) {
    if (!plan.replicas) return std::nullopt;
    const int replicas = *plan.replicas;
    const int64_t each = memory_need(plan, plan.engine);
    const int64_t shared = shared_text_bytes(plan);
    const int64_t memory = host.memory_to_be_had();
    // The shared text is taken off once, and only after it is known to fit, so the difference is
    // not negative. With 100 bytes of memory, 10 shared and 4 replicas, 90 / 4 gives 22: a need of
    // 22 each passes and 23 is refused.
    if (shared <= memory && each <= (memory - shared) / replicas) return std::nullopt;
    // Found by division before the message multiplies, so replicas * each + shared is computed
    // only when it fits in 63 bits.
    const bool past_63_bits = each > (INT64_MAX - shared) / replicas;
    return std::to_string(replicas) + " copies touch " +
           (past_63_bits ? "more than 2^63 - 1" : std::to_string(replicas * each + shared)) +
           " bytes, " +
           (each == INT64_MAX ? "each more than 2^63 - 1" : std::to_string(each) + " each") +
           " beside the " + std::to_string(shared) + " bytes of the text they share, and " +
           std::to_string(memory) + " bytes of memory are available";
}
