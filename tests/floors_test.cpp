// The record of a run's kernel calls and its floors through the library: the
// record holds every byte the run wrote, on whichever buffers the engine
// has; the floors' rounds follow the timed runs and leave their final term
// as the runs left it.
#include "measure/floors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>

#include "level_runs.h"
#include "measure/builtin_term.h"
#include "rewriting/kernels/dispatch.h"
#include "rewriting/rule_table.h"

namespace {

// A plan timed run by run, on buffers of the capacity (mapped ones, at any
// but the default).
run_plan plan_of(plan_term term, int64_t capacity, int repeat = 1) {
    run_plan plan;
    plan.term = std::move(term);
    plan.capacity = capacity;
    plan.repeat = repeat;
    plan.of_the_process = false;
    return plan;
}

// The bytes of the result a rule writes itself, its parentheses and
// letters: what no copy of the record writes.
int64_t literal_bytes(char head) {
    int64_t bytes = 0;
    for (const char* c = rule_of(head)->result; *c != '\0'; c++) bytes += !is_item_digit(*c);
    return bytes;
}

struct record_case {
    const char* name;
    int level;
    int64_t capacity;  // the default one is the process's own buffers
};

std::ostream& operator<<(std::ostream& out, const record_case& c) { return out << c.name; }

class KernelRecord : public testing::TestWithParam<record_case> {};

// Every byte the run wrote or moved is in the record: the whole-term floor
// moves as many, the pieces all of them but the rules' own bytes; and every
// piece lies within the engine's buffers.
TEST_P(KernelRecord, HoldsEveryByteTheRunMoved) {
    const record_case& c = GetParam();
    const run_plan plan = plan_of(family_level{c.level}, c.capacity);
    measurer runs(plan);
    const run_record rec = runs.measure(plan, nullptr).records[0];
    const auto engine = make_reducer(engine_kind::copy, c.capacity, buffer_home::process,
                                     this_machine().memory_to_be_had());
    const call_record record = record_calls(*engine, plan, this_machine().memory_to_be_had());
    ASSERT_EQ(static_cast<int64_t>(record.steps.size()), level_steps(c.level));
    EXPECT_EQ(record.steps.back().calls_end, record.calls.size());
    int64_t whole = 0, literals = 0, pieces = 0;
    for (const recorded_step& s : record.steps) {
        whole += s.length + 1;
        if (s.head != '(') literals += literal_bytes(s.head);
    }
    const std::span<char* const> buffers = engine->copy_buffers();
    for (const piece& p : pieces_of(record, buffers)) {
        pieces += static_cast<int64_t>(p.n);
        const auto within = [&](const char* at) {
            return std::any_of(buffers.begin(), buffers.end(), [&](const char* b) {
                return at >= b && at + p.n <= b + c.capacity;
            });
        };
        EXPECT_TRUE(within(p.destination) && within(p.source));
    }
    EXPECT_EQ(whole, rec.moved_bytes);
    EXPECT_EQ(pieces + literals, rec.moved_bytes);
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelRecord,
                         testing::Values(record_case{"OneOnMappedBuffers", 1, 1 << 12},
                                         record_case{"SmallOnMappedBuffers", 20, 1 << 21},
                                         record_case{"OnTheProcesssBuffers", 30, buffer_capacity}),
                         [](const testing::TestParamInfo<record_case>& info) {
                             return std::string(info.param.name);
                         });

// The set in use is put back after the recording run, also after one that
// the record's limit stops.
TEST(KernelRecord, PutsTheSetInUseBack) {
    const kernel_set* const in_use = kernel_set_in_use;
    const run_plan plan = plan_of(family_level{10}, 1 << 16);
    const auto engine = make_reducer(engine_kind::copy, plan.capacity, buffer_home::mapped, 0);
    EXPECT_FALSE(record_calls(*engine, plan, int64_t{1} << 30).calls.empty());
    EXPECT_EQ(kernel_set_in_use, in_use);
    EXPECT_THROW(record_calls(*engine, plan, 1000), std::runtime_error);
    EXPECT_EQ(kernel_set_in_use, in_use);
}

// The set in use first, then the first other set of the table that this CPU
// runs, when there is one.
TEST(FloorKernelSets, AreTheSetInUseAndTheBestOther) {
    const std::vector<const kernel_set*> sets = floor_kernel_sets();
    const std::vector<const kernel_set*> runnable = kernel_sets_this_cpu_runs();
    ASSERT_EQ(sets.size(), std::min<size_t>(2, runnable.size()));
    EXPECT_EQ(sets[0], kernel_set_in_use);
    if (sets.size() == 2) {
        const auto other = std::find_if(runnable.begin(), runnable.end(),
                                        [](const kernel_set* s) { return s != kernel_set_in_use; });
        EXPECT_EQ(sets[1], *other);
    }
}

struct floors_case {
    const char* name;
    plan_term term;
    int repeat;
    std::optional<int64_t> max_steps;
};

std::ostream& operator<<(std::ostream& out, const floors_case& c) { return out << c.name; }

class FloorRounds : public testing::TestWithParam<floors_case> {};

// A round a timed run, each ratio that round's run over the faster of its
// floors, and the final term of each run as it would be without the floors.
TEST_P(FloorRounds, FollowEachRunAndKeepItsTerm) {
    const floors_case& c = GetParam();
    run_plan plan = plan_of(c.term, 1 << 21, c.repeat);
    plan.max_steps = c.max_steps;
    measurer runs(plan);
    const std::string without_floors = [&] {
        const run_record rec = runs.measure(plan, nullptr).records[0];
        return std::string(rec.final_term, static_cast<size_t>(rec.final_length));
    }();
    const measurement m = measure_with_floors(runs, plan, nullptr);
    ASSERT_TRUE(m.floors);
    EXPECT_EQ(std::string(m.records[0].final_term, static_cast<size_t>(m.records[0].final_length)),
              without_floors);
    const floor_times& f = *m.floors;
    ASSERT_EQ(f.sets.size(), floor_kernel_sets().size());
    EXPECT_EQ(f.sets[0].kernel_set, kernel_set_in_use->name);
    for (int r = 0; r < c.repeat; r++) {
        double whole = f.sets[0].whole.seconds.at(r), pieces = f.sets[0].piece.seconds.at(r);
        for (const floor_set_times& t : f.sets) {
            EXPECT_GT(t.whole.seconds.at(r), 0);
            EXPECT_GT(t.piece.seconds.at(r), 0);
            whole = std::min(whole, t.whole.seconds[r]);
            pieces = std::min(pieces, t.piece.seconds[r]);
        }
        EXPECT_DOUBLE_EQ(f.run_floor.seconds.at(r), m.times.seconds[r] / whole);
        EXPECT_DOUBLE_EQ(f.run_piece_floor.seconds.at(r), m.times.seconds[r] / pieces);
    }
    EXPECT_EQ(f.run_floor.seconds.size(), static_cast<size_t>(c.repeat));
}

INSTANTIATE_TEST_SUITE_P(
    Plans, FloorRounds,
    testing::Values(floors_case{"ALevelRepeated", family_level{20}, 3, std::nullopt},
                    // Its final term is long, and the floors write over it.
                    floors_case{"ATermCutShort", level_text(40), 2, 200},
                    floors_case{"ATermOnce", level_text(10), 1, std::nullopt}),
    [](const testing::TestParamInfo<floors_case>& info) { return std::string(info.param.name); });

// Replicas take no work between their sets, and the fast engine has no
// floors.
TEST(FloorRounds, AreForASingleRunOfTheCopyEngine) {
    run_plan copies = plan_of(family_level{3}, 1 << 12);
    copies.replicas = 1;
    run_plan fast = plan_of(family_level{3}, 1 << 12);
    fast.engine = engine_kind::fast;
    for (const run_plan& plan : {copies, fast}) {
        measurer runs(plan);
        EXPECT_THROW(measure_with_floors(runs, plan, nullptr), std::logic_error);
    }
}

}  // namespace
