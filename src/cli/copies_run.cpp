/*
 * Runs the same reduction as several copies at once, each with its own buffers and fast engine,
 * and repeats the set. The loaded term arrives in the first copy's first buffer; its text is saved
 * from there, then put into every copy's buffer ahead of each set. The time of every set is kept,
 * but the records and the copies' times are those of the last set run.
 */
#include "copies_run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "copies_limits.h"
#include "driver/copies.h"
#include "driver/fast_engine.h"
#include "driver/huge_pages.h"
#include "driver/mapped_buffer.h"
#include "engine_run.h"
#include "term_input.h"

// A copy's buffers, mapped for it at the options' capacity, and its fast
// engine, whose cells are kept from run to run.
struct copies_runner::copy_state {
    std::vector<std::unique_ptr<mapped_buffer>> buffers;
    fast_engine fast;

    // Null for a buffer that the engine does not take, as run_engine is always passed two.
    char* buffer(int index) const {
        return index < static_cast<int>(buffers.size()) ? buffers[index]->data() : nullptr;
    }
};

copies_runner::copies_runner(const cli_options& options)
    : cpus_(cpus_available()),
      touched_(copy_buffer_bytes(options)),
      states_(static_cast<size_t>(options.copies)) {
    // One CPU for each copy, from the first. The copies must not outnumber the CPUs available, or
    // resize would append zeroed entries.
    cpus_.resize(states_.size());
    for (copy_state& state : states_)
        for (int i = 0; i < buffers_taken(options.engine); i++)
            state.buffers.push_back(std::make_unique<mapped_buffer>(options.capacity));
}

// Defined here because destroying states_ needs the complete copy_state.
copies_runner::~copies_runner() = default;

char* copies_runner::term_buffer() const { return states_[0].buffer(0); }

measured_copies copies_runner::run(const cli_options& options, int64_t length) {
    measured_copies runs;
    // Saved before the first set, whose memset zeroes the very buffer that holds the loaded term.
    runs.initial.assign(term_buffer(), static_cast<size_t>(length));
    std::vector<run_record>& records = runs.outcome.records;
    records.resize(cpus_.size());
    for (int r = 0; r < options.repeat; r++) {
        // Every set is checked: the first that fails is the one reported.
        if (r > 0 && !check_copies(options, records).failure.empty()) break;
        const copies_times set = run_copies(
            cpus_,
            [&](int k) {
                // Each page a copy will touch is committed before the start,
                // on the copy's own CPU.
                if (!committed_)
                    for (const std::unique_ptr<mapped_buffer>& buffer : states_[k].buffers)
                        std::memset(buffer->data(), 0, static_cast<size_t>(touched_));
                put_initial_term(runs.initial, states_[k].buffer(0));
            },
            [&](int k) {
                // Each copy writes only its own element of records, which was sized beforehand, so
                // the copies need no lock.
                records[k] = run_engine(options, states_[k].buffer(0), states_[k].buffer(1), length,
                                        states_[k].fast, nullptr);
            });
        // Set only after the whole set, since the copies read it while they run. Later sets skip
        // the memset and only put the term back.
        committed_ = true;
        runs.times.seconds.push_back(set.set_seconds);
        runs.outcome.copy_seconds = set.copy_seconds;
        check_room(records[0], options.capacity);
    }
    return runs;
}

bool copies_runner::on_huge_pages() const {
    // One buffer off huge pages makes the answer no for the whole set.
    for (const copy_state& state : states_)
        for (const std::unique_ptr<mapped_buffer>& buffer : state.buffers)
            if (!::on_huge_pages(buffer->data(), touched_)) return false;
    return true;
}

int reduce_copies(const cli_options& options) {
    copies_runner copies(options);
    // The runner comes first, as load_term writes into a buffer it has mapped.
    const measured_copies runs = copies.run(options, load_term(options, copies.term_buffer()));
    return check_and_report(options, runs.outcome.records[0], runs.times, runs.initial,
                            copies.on_huge_pages(), stdout, stderr, &runs.outcome);
}
