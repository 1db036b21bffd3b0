#include "measurement.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/machine.h"
#include "replicas.h"
#include "result_check.h"

namespace {

// Throws the error of a run that stopped for want of room.
void check_room(const run_record& rec, const run_plan& plan) {
    if (rec.stop != stop_reason::capacity) return;
    throw std::runtime_error("step " + std::to_string(rec.steps + 1) + " would make a term of " +
                             std::to_string(rec.refused_length) + " bytes, which " +
                             traits_of(plan.engine).past_capacity(plan.capacity));
}

}  // namespace

// The memory that can be had now is shared between the replicas' cells; it
// is read only for an engine that holds memory of its own (the copy engine's
// buffers are reserved whole, and the plan's refusals have weighed them).
measurer::measurer(const run_plan& plan, const machine& host) : touched_(touched_bytes(plan)) {
    const int64_t memory = traits_of(plan.engine).holds != nullptr ? host.memory_to_be_had() : 0;
    if (!plan.replicas) {
        reducers_.push_back(make_reducer(plan.engine, plan.capacity, buffer_home::process, memory));
        return;
    }
    const int replicas = *plan.replicas;
    cpus_ = host.cpus_available();
    cpus_.resize(static_cast<size_t>(replicas));
    for (int k = 0; k < replicas; k++)
        reducers_.push_back(
            make_reducer(plan.engine, plan.capacity, buffer_home::mapped, memory / replicas));
}

measurer::~measurer() = default;

measurement measurer::measure(const run_plan& plan, run_watcher* watcher,
                              const between_runs& after_each) {
    if (plan.replicas && after_each) throw std::logic_error("replicas take no work between runs");
    return plan.replicas ? measure_replicas(plan, watcher)
                         : measure_single(plan, watcher, after_each);
}

bool measurer::on_huge_pages() const {
    std::vector<memory_range> ranges;
    for (const std::unique_ptr<reducer>& r : reducers_) {
        const std::vector<memory_range> memory = r->memory();
        if (memory.empty()) return false;
        ranges.insert(ranges.end(), memory.begin(), memory.end());
    }
    return ::on_huge_pages(ranges);
}

void measurer::settle(reducer& engine, const run_plan& plan) const {
    if (!committed_) engine.touch(touched_);
    run_untimed(engine, plan,
                lower_step_limit(plan.max_steps, traits_of(plan.engine).settling_steps));
    for (int w = 0; w < plan.warmup; w++) run_untimed(engine, plan, plan.max_steps);
}

void measurer::run_untimed(reducer& engine, const run_plan& plan,
                           std::optional<int64_t> max_steps) {
    const initial_text initial(plan);
    engine.take_term(initial.view());
    engine.run(max_steps, nullptr);
}

measurement measurer::measure_single(const run_plan& plan, run_watcher* watcher,
                                     const between_runs& after_each) {
    reducer& engine = *reducers_[0];
    // The one run of a process is timed from the process's start, cold, as
    // the benchmark always is; every other run (of --repeat, after
    // --warmup, or of a sweep) from its own start, on an engine settled so
    // that the first is timed as the others. Every report gives this time.
    const bool one_run_of_the_process =
        plan.of_the_process && plan.repeat == 1 && plan.warmup == 0 && plan.sweep_levels.empty();
    if (!one_run_of_the_process) settle(engine, plan);
    committed_ = true;
    const step_observer observer{
        [](void* context, int64_t step, char head, const char* term, int64_t length) {
            static_cast<run_watcher*>(context)->after_step(step, head, term, length);
        },
        watcher, watcher != nullptr && watcher->reads_text()};
    const initial_text initial(plan);
    measurement m;
    m.records.resize(1);
    for (int r = 0; r < plan.repeat; r++) {
        // Every run is checked: the first that fails is the one reported.
        if (r > 0 && !check_set(plan, m.records).failure.empty()) break;
        const std::string_view term = initial.view();
        engine.take_term(term);
        if (watcher != nullptr) watcher->before_run(term.data(), static_cast<int64_t>(term.size()));
        const run_start started = one_run_of_the_process ? process_start() : start_now();
        m.records[0] = engine.run(plan.max_steps, watcher == nullptr ? nullptr : &observer);
        m.times.seconds.push_back(seconds_since(started.moment));
        if (r == 0) m.date = started.date;
        if (watcher != nullptr) watcher->after_run(m.records[0]);
        check_room(m.records[0], plan);
        if (after_each) after_each(engine, m);
    }
    return m;
}

measurement measurer::measure_replicas(const run_plan& plan, run_watcher* watcher) {
    const initial_text initial(plan);
    measurement m;
    m.records.resize(cpus_.size());
    for (int r = 0; r < plan.repeat; r++) {
        if (r > 0 && !check_set(plan, m.records).failure.empty()) break;
        if (watcher != nullptr) watcher->before_run(nullptr, initial_length(plan));
        const replica_times set = run_replicas(
            cpus_,
            [&](int k) {
                // Each replica settles before the start, on its own CPU.
                if (r == 0) settle(*reducers_[k], plan);
                reducers_[k]->take_term(initial.view());
            },
            [&](int k) { m.records[k] = reducers_[k]->run(plan.max_steps, nullptr); });
        committed_ = true;
        if (r == 0) m.date = set.date;
        m.times.seconds.push_back(set.set_seconds);
        m.replica_seconds = set.replica_seconds;
        if (watcher != nullptr) watcher->after_run(m.records[0]);
        check_room(m.records[0], plan);
    }
    return m;
}
