/*
 * Times how long a run's own copies and moves take when replayed alone, and divides the run's time
 * by that. measure_with_floors hands floor_meter::round to the measurer as its work between runs,
 * so a round follows each timed run on the same engine and buffers. The first round makes the call
 * record and turns it into pieces; later rounds reuse both. The replays overwrite the buffers the
 * run's final term lies in, so that term is saved before them and restored after.
 */
#include "floors.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/machine.h"
#include "rewriting/kernels/dispatch.h"

std::vector<const kernel_set*> floor_kernel_sets() {
    // The set in use stays at index 0, which round relies on when it starts its minimum there.
    std::vector<const kernel_set*> sets{kernel_set_in_use};
    for (const kernel_set* set : kernel_sets_this_cpu_runs())
        if (set != kernel_set_in_use) {
            sets.push_back(set);
            break;
        }
    return sets;
}

void replay_whole_floor(const call_record& record, const kernel_set& kernels, char* a, char* b) {
    char* current = a;
    char* other = b;
    for (const recorded_step& s : record.steps) {
        // The recorded length leaves out the NUL: a step that left 5 bytes moves 6.
        const size_t n = static_cast<size_t>(s.length) + 1;
        if (s.head == '(') {
            kernels.move(current, current + 2, n);
        } else {
            kernels.copy(other, current, n);
            // The new term now lies in the other buffer, so the next step has to read from there.
            std::swap(current, other);
        }
    }
}

std::vector<piece> pieces_of(const call_record& record, std::span<char* const> buffers) {
    std::vector<piece> pieces;
    // Places become pointers here, before the clock starts, so the timed loop does no address
    // arithmetic.
    for (const kernel_call& c : record.calls)
        if (c.kind != kernel_call::scan)
            pieces.push_back({at_place(buffers, c.destination), at_place(buffers, c.source),
                              static_cast<size_t>(c.n), c.kind == kernel_call::move});
    return pieces;
}

double time_whole_floor(const call_record& record, const kernel_set& kernels,
                        std::span<char* const> buffers) {
    const run_clock::time_point start = run_clock::now();
    replay_whole_floor(record, kernels, buffers[0], buffers[1]);
    return seconds_since(start);
}

double time_piece_floor(const std::vector<piece>& pieces, const kernel_set& kernels) {
    const run_clock::time_point start = run_clock::now();
    for (const piece& p : pieces)
        (p.move ? kernels.move : kernels.copy)(p.destination, p.source, p.n);
    return seconds_since(start);
}

floor_meter::floor_meter(const run_plan& plan) : plan_(plan), sets_(floor_kernel_sets()) {
    for (const kernel_set* set : sets_) {
        if (set != kernel_set_in_use && set->prepare != nullptr) set->prepare();
        // Entry k here belongs to sets_[k]; round indexes both with the same k.
        times_.sets.push_back({set->name, {}, {}});
    }
}

namespace {

// The final term of a run, kept while the floors write over the buffers it
// is in, and put back.
class kept_term {
  public:
    kept_term(const run_record& rec, std::span<char* const> buffers, int64_t capacity) {
        if (rec.final_term == nullptr) return;
        // Finds the buffer holding the term and derives a writable pointer, since the record's own
        // is const. A term outside both buffers leaves at_ null, and put_back then does nothing.
        for (char* buffer : buffers)
            if (rec.final_term >= buffer && rec.final_term < buffer + capacity)
                at_ = buffer + (rec.final_term - buffer);
        bytes_.assign(rec.final_term, static_cast<size_t>(rec.final_length) + 1);
    }
    void put_back() const {
        if (at_ != nullptr) std::memcpy(at_, bytes_.data(), bytes_.size());
    }

  private:
    char* at_ = nullptr;
    std::string bytes_;  // with its NUL
};

}  // namespace

void floor_meter::round(reducer& engine, const measurement& so_far) {
    const run_record& rec = so_far.records[0];
    const std::span<char* const> buffers = engine.copy_buffers();
    if (buffers.size() != 2) throw std::logic_error("only the copy engine's runs have floors");
    // Must come before record_calls, whose untimed run already writes over the buffers.
    const kept_term final_term(rec, buffers, engine.capacity());
    if (rounds_ == 0) {
        record_ = record_calls(engine, plan_, this_machine().memory_to_be_had());
        // With a different step count the floors would replay other work than the run they are
        // divided into.
        if (static_cast<int64_t>(record_.steps.size()) != rec.steps)
            throw std::logic_error("the recording run took " +
                                   std::to_string(record_.steps.size()) + " steps, the timed run " +
                                   std::to_string(rec.steps));
        // These pointers are kept for later rounds, so the engine's buffers must stay where they
        // are.
        pieces_ = pieces_of(record_, buffers);
    }
    std::vector<std::function<void()>> parts;
    for (size_t k = 0; k < sets_.size(); k++) {
        parts.push_back([this, k, buffers] {
            times_.sets[k].whole.seconds.push_back(time_whole_floor(record_, *sets_[k], buffers));
        });
        parts.push_back([this, k] {
            times_.sets[k].piece.seconds.push_back(time_piece_floor(pieces_, *sets_[k]));
        });
    }
    // With two sets, even rounds go whole 0, piece 0, whole 1, piece 1, and odd rounds go
    // backwards.
    if (rounds_ % 2 == 1) std::reverse(parts.begin(), parts.end());
    for (const std::function<void()>& part : parts) part();
    double whole = times_.sets[0].whole.seconds.back();
    double pieces = times_.sets[0].piece.seconds.back();
    for (const floor_set_times& t : times_.sets) {
        whole = std::min(whole, t.whole.seconds.back());
        pieces = std::min(pieces, t.piece.seconds.back());
    }
    const double run = so_far.times.seconds.back();
    // A run of 3 s with whole-term floors of 1.5 s and 1 s gives 3.
    times_.run_floor.seconds.push_back(run / whole);
    times_.run_piece_floor.seconds.push_back(run / pieces);
    rounds_++;
    // The measurement's record still points at this term after the round.
    final_term.put_back();
}

measurement measure_with_floors(measurer& runs, const run_plan& plan, run_watcher* watcher) {
    floor_meter floors(plan);
    measurement m = runs.measure(plan, watcher, [&](reducer& engine, const measurement& so_far) {
        floors.round(engine, so_far);
    });
    // Copied out, as the meter ends with this function.
    m.floors = floors.times();
    return m;
}
