#include "copies_run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "copies_check.h"
#include "copies_limits.h"
#include "driver/copies.h"
#include "driver/fast_engine.h"
#include "driver/huge_pages.h"
#include "driver/mapped_buffer.h"
#include "driver/run_times.h"
#include "engine_run.h"
#include "term_input.h"

namespace {

// A copy's buffers, mapped for it at the options' capacity, and its fast
// engine, whose cells are kept from run to run.
struct copy_state {
    std::vector<std::unique_ptr<mapped_buffer>> buffers;
    fast_engine fast;

    char* buffer(int index) const {
        return index < static_cast<int>(buffers.size()) ? buffers[index]->data() : nullptr;
    }
};

// Whether every copy's buffers have huge pages behind the bytes they touch.
bool all_on_huge_pages(const std::vector<copy_state>& states, int64_t touched) {
    for (const copy_state& state : states)
        for (const std::unique_ptr<mapped_buffer>& buffer : state.buffers)
            if (!on_huge_pages(buffer->data(), touched)) return false;
    return true;
}

}  // namespace

int reduce_copies(const cli_options& options) {
    std::vector<int> cpus = cpus_available();
    cpus.resize(static_cast<size_t>(options.copies));
    const int64_t touched = copy_buffer_bytes(options);
    std::vector<copy_state> states(cpus.size());
    for (copy_state& state : states)
        for (int i = 0; i < buffers_taken(options.engine); i++)
            state.buffers.push_back(std::make_unique<mapped_buffer>(options.capacity));
    const int64_t length = load_term(options, states[0].buffer(0));
    const std::string initial(states[0].buffer(0), static_cast<size_t>(length));
    copies_outcome outcome;
    outcome.records.resize(cpus.size());
    run_times times;
    for (int r = 0; r < options.repeat; r++) {
        // Every set is checked: the first that fails is the one reported.
        if (r > 0 && !check_copies(options, outcome.records).failure.empty()) break;
        const copies_times set = run_copies(
            cpus,
            [&](int k) {
                // Each page a copy will touch is committed before the start,
                // on the copy's own CPU.
                if (r == 0)
                    for (const std::unique_ptr<mapped_buffer>& buffer : states[k].buffers)
                        std::memset(buffer->data(), 0, static_cast<size_t>(touched));
                put_initial_term(initial, states[k].buffer(0));
            },
            [&](int k) {
                outcome.records[k] = run_engine(options, states[k].buffer(0), states[k].buffer(1),
                                                length, states[k].fast, nullptr);
            });
        times.seconds.push_back(set.set_seconds);
        outcome.copy_seconds = set.copy_seconds;
        check_room(outcome.records[0], options.capacity);
    }
    return check_and_report(options, outcome.records[0], times, initial,
                            all_on_huge_pages(states, touched), stdout, stderr, &outcome);
}
