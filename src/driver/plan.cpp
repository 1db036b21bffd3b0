/*
 * Turns a run plan into its initial term and its memory needs, and words the refusal when those
 * needs are too large. A level above 0 selects the built-in family, whose lengths come from
 * formulas; level 0 uses the bytes in the plan. Both refusal functions return nullopt when the
 * plan fits.
 */
#include "plan.h"

#include <algorithm>
#include <cstring>

#include "machine.h"

run_plan plan_of_level(const run_plan& plan, int level) {
    // All other settings carry over, sweep_levels included, so touched_bytes of the copy still
    // answers for the sweep's largest level.
    run_plan level_plan = plan;
    level_plan.level = level;
    return level_plan;
}

int64_t initial_length(const run_plan& plan) {
    return plan.level > 0 ? level_length(plan.level) : static_cast<int64_t>(plan.term.size());
}

int64_t put_initial_term(const run_plan& plan, char* buffer) {
    if (plan.level > 0) return write_level(buffer, plan.level);
    std::memcpy(buffer, plan.term.data(), plan.term.size());
    // The copy leaves out the NUL, so the buffer needs one byte more than the term's size.
    buffer[plan.term.size()] = '\0';
    return static_cast<int64_t>(plan.term.size());
}

int64_t touched_bytes(const run_plan& plan) {
    // A sweep takes precedence over the plan's own level.
    const int n = plan.sweep_levels.empty()
                      ? plan.level
                      : *std::max_element(plan.sweep_levels.begin(), plan.sweep_levels.end());
    return n == 0 ? plan.capacity : level_peak_length(n) + 1;
}

std::optional<std::string> capacity_refusal(engine_kind engine, int64_t capacity) {
    const engine_traits& traits = traits_of(engine);
    if (capacity > traits.largest_capacity)
        return std::to_string(capacity) + " is above the " + traits.name + " engine's largest, " +
               std::to_string(traits.largest_capacity) + " bytes (its positions are 32-bit)";
    const int64_t memory = physical_memory_bytes();
    // Dividing the memory rather than multiplying the capacity keeps the comparison clear of
    // overflow.
    if (capacity > memory / traits.buffers) {
        return std::string(traits.buffers == 2 ? "the copy engine's two buffers need "
                                               : "the fast engine's buffer needs ") +
               std::to_string(capacity * traits.buffers) + " bytes, and this machine has " +
               std::to_string(memory) + " bytes of memory";
    }
    return std::nullopt;
}

std::optional<std::string> replicas_refusal(const run_plan& plan) {
    if (plan.replicas == 0) return std::nullopt;
    // One replica's share: every buffer its engine uses, each touched up to the longest term.
    const int64_t each = traits_of(plan.engine).buffers * touched_bytes(plan);
    const int64_t memory = available_memory_bytes();
    if (plan.replicas * each <= memory) return std::nullopt;
    return std::to_string(plan.replicas) + " copies touch " + std::to_string(plan.replicas * each) +
           " bytes, " + std::to_string(each) + " each, and " + std::to_string(memory) +
           " bytes of memory are available";
}
