#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine_steps.h"
#include "engines/content_cache.h"
#include "engines/engine.h"
#include "engines/fast_engine.h"
#include "engines/loop.h"
#include "level_runs.h"
#include "measure/builtin_term.h"
#include "measure/result_check.h"
#include "reference_steps.h"

namespace {

std::string nested(int depth, const std::string& inside) {
    return std::string(static_cast<size_t>(depth), '(') + inside +
           std::string(static_cast<size_t>(depth), ')');
}

// a(a(a(...))): groups nested through the last item of each content.
std::string nested_at_the_end(int depth) {
    std::string text;
    for (int level = 0; level < depth; level++) text += "a(";
    return text + std::string(static_cast<size_t>(depth), ')');
}

struct engine_case {
    std::string name;
    std::string term;
    int32_t capacity = 256;
    std::optional<int64_t> max_steps = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const engine_case& c) { return out << c.name; }

// Copies of part one after the other, or each nested as the last item of
// the one before, until they make more than `bytes` bytes.
std::string copies(const std::string& part, size_t bytes, bool nested) {
    std::string text;
    size_t nests = 0;
    while (text.size() <= bytes) {
        if (!text.empty() && nested) {
            text += '(';
            nests++;
        }
        text += part;
    }
    return text + std::string(nests, ')');
}

// Bytes of a term of more cells than a chunk of the fast engine's store
// holds, as the fuzz target engines_many_cells makes them: a few cells every
// few bytes, as small groups share their content.
constexpr size_t more_than_a_chunk = 2 * static_cast<size_t>(cell_store::chunk_cells);
constexpr int32_t past_a_chunk_capacity = 1 << 19;

constexpr int deep = 100000;
constexpr int32_t deep_capacity = 2 * deep + 64;

const engine_case engine_cases[] = {
    // Each rule, on single-byte items and on groups, a remainder after them.
    {"I", "Iab"},
    {"IGroup", "I(ab)c"},
    {"K", "Kabc"},
    {"KGroups", "K(ab)(cd)e"},
    {"S", "Sabcd"},
    {"SGroups", "S(Ka)(b)(cd)e"},
    {"B", "Babcd"},
    {"BGroups", "B(a)(bc)(d)e"},
    {"C", "Cabcd"},
    {"CGroups", "C(ab)c(d)e"},
    {"D", "Dabcde"},
    {"DGroups", "D(a)(b)(c)(de)f"},
    {"E", "Eabcde"},
    {"EGroups", "E(a)b(c)(d)e"},
    {"F", "Fabcde"},
    {"FGroups", "F(a)(b)c(de)f"},
    {"Y", "YKa"},
    {"SKIKab", "S(KI)Kab"},
    {"TOne", "D(FBI(SII))I(B(FBI(SII))I)(KK)"},
    // Unwrappings, and items that run on past the end of the group unwrapped.
    {"Unwrap", "(Ka)b"},
    {"UnwrapTwice", "((Ka))b"},
    {"UnwrapToAnAtom", "((((a))))"},
    {"ItemsPastTheGroup", "(Ka)(b)c"},
    {"ItemsPastSeveralGroups", "(((S)a)b)c"},
    {"GroupItemPastTheGroup", "(SK)(K)a"},
    // Empty groups.
    {"EmptyGroupAlone", "()"},
    {"EmptyGroupDropped", "Ka()"},
    {"EmptyGroupKept", "K()a"},
    {"EmptyGroupsShared", "S()()()"},
    {"EmptyGroupInGroup", "(())a"},
    {"EmptyGroupsInARow", "()()()Kab"},
    // Deep nesting and long lists: parsed, written, dropped and freed
    // without recursion.
    {"DeepGroupDropped", "Ka" + nested(deep, "b"), deep_capacity},
    {"DeepGroupUnwrapped", nested(deep, "Kab"), deep_capacity, 10},
    {"DeepGroupShared", "SII" + nested(deep, "a"), 3 * deep_capacity, 8},
    {"DeepGroupAtTheEnd", "Kb(" + nested_at_the_end(deep) + ")", deep_capacity * 2},
    {"DeepLastItems", nested_at_the_end(deep), deep_capacity * 2},
    {"LongListDropped", "Ka(" + std::string(deep, 'b') + ")", deep_capacity},
    // The text as read taken apart: long runs of atoms, large groups copied,
    // unwrapped at the front of a slice and dropped, items that run on from
    // a slice into the lists below it.
    {"LongRunOfAtoms", std::string(5000, 'I') + "a", 8192},
    {"LargeGroupsCopied", "S(K" + std::string(3000, 'a') + ")(" + std::string(2000, 'b') + ")c",
     16384},
    {"LargeGroupRepeated", "Y(K" + std::string(2000, 'a') + "(bc))", 65536, 30},
    {"GroupsNestedAtTheFront", std::string(300, '(') + "K" + copies(")I", 599, false), 1024},
    {"LargeGroupDropped", "KI(" + std::string(4000, 'a') + ")" + std::string(100, 'I') + "b", 8192},
    {"ItemsFromASliceIntoTheSegmentBelow", "((S(ab))c)(d(e))f", 256},
    // Terms built by steps of many groups of one shared content, whose text
    // is written as a copy of where it was first written.
    {"SharedGroupsWrittenAsCopies", "YSSS", 1 << 17, 60},
    {"SharedGroupsNestedInSharedGroups", "DYSI(YS)", 1 << 17},
    // Terms whose cells fill more than one chunk: the head steps on, the
    // rest is written, kept, shared and freed across the chunks.
    {"ListPastAChunkOfCells", copies("S(KI)Kab", more_than_a_chunk, false), past_a_chunk_capacity,
     40},
    {"NestPastAChunkOfCells", copies("SKa", more_than_a_chunk, true), past_a_chunk_capacity, 40},
    {"SharedNestPastAChunkOfCells", copies("DIIIa", more_than_a_chunk, true), past_a_chunk_capacity,
     12},
    // The stops.
    {"Done", "K"},
    {"EmptyTerm", ""},
    {"NoRule", "xy"},
    {"NoRuleAfterAStep", "Kxyz"},
    {"NoRuleHighByte", "\x80y"},
    {"MissingItems", "Ka"},
    {"MissingItemsAfterAnUnwrap", "I(SKa)"},
    {"MissingItemsPastTheGroup", "(Sa)b"},
    {"LimitZero", "Kab", 256, 0},
    {"LimitZeroOnAGroup", "(a)b", 256, 0},
    {"LimitZeroDone", "K", 256, 0},
    {"LimitZeroNoRule", "xy", 256, 0},
    {"LimitZeroMissingItems", "Ka", 256, 0},
    {"LimitOne", "YI", 256, 1},
    {"LimitTwo", "YI", 256, 2},
    {"LimitThree", "YI", 256, 3},
    {"LimitSeven", "YI", 256, 7},
    {"LimitAfterTheLastStep", "Kab", 256, 1},
    {"LimitZeroOnSmallGroups", "S(Ka)(b)(cd)e", 256, 0},
    {"LimitAfterSmallGroupsAreKept", "S(Ka)(b)(cd)e(Ka)(b)", 256, 1},
    {"CapacityOnSmallGroups", "S(Ka)(b)(cd)e", 18},
    {"LimitBeforeCapacity", "Sabc", 6, 0},
    {"CapacityJustFits", "Sabc", 7},
    {"CapacityOneShort", "Sabc", 6},
    {"CapacityOfSIISII", "SII(SII)", 64},
    {"CapacityOfSIISIIPlusOne", "SII(SII)", 65},
    {"CapacityOfSIISIILarger", "SII(SII)", 1000},
};

class Engines : public testing::TestWithParam<engine_case> {};

// Both engines on the same term, capacity and limit: the same term after
// every step, the same record, and no cell of the fast engine left.
TEST_P(Engines, StepForStepTheSameTermAndRecord) {
    const engine_case& c = GetParam();
    EXPECT_EQ(engine_steps().compare(c.term, c.capacity, c.max_steps), "");
}

// Each engine on its own against the reference reducer, which shares no
// code with them: a wrong entry of the rule table that both engines read
// shows here.
TEST_P(Engines, EachStepAsTheReferenceReducerTakesIt) {
    const engine_case& c = GetParam();
    reference_steps reference;
    for (const engine_kind engine : {engine_kind::copy, engine_kind::fast})
        EXPECT_EQ(reference.compare(engine, c.term, c.capacity, c.max_steps), "")
            << engine_name(engine);
}

INSTANTIATE_TEST_SUITE_P(Terms, Engines, testing::ValuesIn(engine_cases),
                         [](const testing::TestParamInfo<engine_case>& info) {
                             return info.param.name;
                         });

// A balanced term over the nine combinators, three atoms and groups, the
// empty group among them.
std::string random_items(std::mt19937& random, int depth) {
    static constexpr char bytes[] = "IKSBCDEFYabc";
    std::string text;
    const int items = std::uniform_int_distribution<int>(depth == 0 ? 1 : 0, 6)(random);
    for (int i = 0; i < items; i++) {
        if (depth < 4 && std::uniform_int_distribution<int>(0, 3)(random) == 0)
            text += "(" + random_items(random, depth + 1) + ")";
        else
            text += bytes[std::uniform_int_distribution<size_t>(0, sizeof bytes - 2)(random)];
    }
    return text;
}

// One comparison for all the terms: the fast engine's cells are reused from
// term to term.
TEST(Engines, RandomTerms) {
    std::mt19937 random(20240611);
    engine_steps engines;
    for (int i = 0; i < 2000; i++) {
        const std::string term = random_items(random, 0);
        EXPECT_EQ(engines.compare(term, 512, 300), "") << term;
    }
}

// Pairs of small groups of 32 bytes, all of each group its key, that take
// the same slot of the fast engine's cache of contents and differ in a byte
// or two, anywhere: C takes the first, the second in its place, then the
// first again, while the term holds the contents of all three, and the
// steps after take them apart.
TEST(Engines, SmallGroupsThatTakeEachOthersSlot) {
    std::mt19937 random(20270102);
    const auto any_atom = [&] { return "IKSab"[std::uniform_int_distribution<int>(0, 4)(random)]; };
    std::string base = "(";
    for (int i = 0; i < content_cache::most_content_cells; i++) base += any_atom();
    base += ')';
    std::vector<std::string> in_slot(content_cache::slots);
    engine_steps engines;
    int pairs = 0;
    while (pairs < 40) {
        std::string group = base;
        group[std::uniform_int_distribution<size_t>(1, group.size() - 2)(random)] = any_atom();
        const size_t slot = content_cache::slot_number(
            content_cache::key_of(group.data(), content_cache::group_bytes));
        if (in_slot[slot].empty() || in_slot[slot] == group) {
            in_slot[slot] = group;
            continue;
        }
        const std::string term = "C" + in_slot[slot] + group + in_slot[slot] + "x";
        EXPECT_EQ(engines.compare(term, 4096, 200), "") << term;
        in_slot[slot].clear();
        pairs++;
    }
}

TEST(Engines, RandomTermsAsTheReferenceReducerTakesThem) {
    std::mt19937 random(20261218);
    reference_steps reference;
    for (int i = 0; i < 2000; i++) {
        const std::string term = random_items(random, 0);
        for (const engine_kind engine : {engine_kind::copy, engine_kind::fast})
            EXPECT_EQ(reference.compare(engine, term, 512, 300), "")
                << engine_name(engine) << " on " << term;
    }
}

TEST(Engines, TheBuiltInFamilyUpToFifty) {
    engine_steps engines;
    for (int n = 1; n <= 50; n++) {
        EXPECT_EQ(engines.compare(level_text(n), static_cast<int32_t>(level_peak_length(n)) + 1,
                                  std::nullopt),
                  "")
            << "T(" << n << ")";
    }
}

TEST(Engines, TheBuiltInFamilyAsTheReferenceReducerTakesIt) {
    reference_steps reference;
    for (const int n : {1, 2, 3, 7, 20, 50})
        for (const engine_kind engine : {engine_kind::copy, engine_kind::fast})
            EXPECT_EQ(
                reference.compare(engine, level_text(n),
                                  static_cast<int32_t>(level_peak_length(n)) + 1, std::nullopt),
                "")
                << engine_name(engine) << " on T(" << n << ")";
}

void count_live_cells(void* context, int64_t, char, const char*, int64_t) {
    auto* watch = static_cast<std::pair<const fast_engine*, int64_t>*>(context);
    watch->second = std::max(watch->second, watch->first->live_cells());
}

// A term is read as one slice of its text; its cells are those its steps
// make. These runs make more than a chunk of them, held at once: SYYYS
// grows by shared copies, T(10000) as the family does.
TEST(FastEngine, ATermOfMoreCellsThanAChunkHoldsThemAll) {
    const struct {
        std::string term;
        int64_t capacity;
        int64_t max_steps;
    } runs[] = {
        {"SYYYS", int64_t{1} << 24, 60000},
        {level_text(10000), level_peak_length(10000) + 1, level_steps(10000)},
    };
    for (const auto& run : runs) {
        fast_engine engine;
        std::pair<const fast_engine*, int64_t> watch{&engine, 0};
        const step_observer observer{count_live_cells, &watch, false};
        engine.reduce(run.capacity, run.term, run.max_steps, &observer);
        EXPECT_GT(watch.second, cell_store::chunk_cells) << run.term.substr(0, 20);
        EXPECT_EQ(engine.live_cells(), 0);
    }
}

// (KI)x(KI)y...: each piece is unwrapped, its K drops the atom after it,
// and the I left takes the next (KI) out of the text, whose key, with the
// random atoms after it, is one the cache has not kept. Past the contents
// the cache makes a run, the rest are slices, with the same steps.
TEST(FastEngine, PastTheContentsTheCacheMakesARunTheyAreSlices) {
    constexpr int64_t pieces = content_cache::most_kept_contents + 1000;
    std::mt19937 random(20270102);
    std::string term;
    for (int64_t p = 0; p < pieces; p++)
        term += "(KI)" + std::string(1, "ahjlmnopqrtuvwxz"[random() % 16]);
    fast_engine engine;
    const run_record rec =
        engine.reduce(static_cast<int64_t>(term.size()) + 1, term, std::nullopt, nullptr);
    EXPECT_EQ(rec.stop, stop_reason::done);
    EXPECT_EQ(rec.steps, 3 * pieces - 1);
    ASSERT_NE(rec.final_term, nullptr);
    EXPECT_EQ(std::string(rec.final_term), "I");
    EXPECT_EQ(engine.live_cells(), 0);
}

// YI becomes I(YI), then (YI), then YI again: the cells of one cycle are
// reused by the next.
TEST(FastEngine, ATermThatCyclesForEverStaysInTheSameFewCells) {
    fast_engine engine;
    std::pair<const fast_engine*, int64_t> watch{&engine, 0};
    const step_observer observer{count_live_cells, &watch, false};
    const run_record rec = engine.reduce(16, "YI", 10000000, &observer);
    EXPECT_EQ(rec.stop, stop_reason::max_steps);
    EXPECT_EQ(rec.steps, 10000000);
    EXPECT_LE(watch.second, 8);
    EXPECT_EQ(engine.live_cells(), 0);
}

// The fast engine's cells at the peak of T(n), which --copies and the
// refusal of a run beyond the memory count: 29 for T(1), 7n + 44 from T(2).
TEST(FastEngine, TheCellsAtThePeakOfTheBuiltInFamily) {
    fast_engine engine;
    for (const int n : {1, 2, 3, 7, 50, 1000}) {
        SCOPED_TRACE("T(" + std::to_string(n) + ")");
        std::pair<const fast_engine*, int64_t> watch{&engine, 0};
        const step_observer observer{count_live_cells, &watch, false};
        const run_record rec =
            engine.reduce(level_peak_length(n) + 1, level_text(n), std::nullopt, &observer);
        EXPECT_EQ(rec.stop, stop_reason::done);
        EXPECT_EQ(watch.second, level_peak_cells(n));
    }
}

// Each step's term, as an observer that reads the text keeps it.
struct text_watch {
    std::vector<std::string> terms;
    static void keep(void* context, int64_t, char, const char* term, int64_t length) {
        static_cast<text_watch*>(context)->terms.emplace_back(term, static_cast<size_t>(length));
    }
};

// YSSS grows about a quarter a step. A text past the engine's budget cannot
// be had: the step is counted and the run stops for memory, the observer
// told of every step before, and the final term, that same text, is not
// held. The next run on the engine starts clean.
TEST(FastEngine, AnObservedTextPastTheBudgetStopsTheRunForMemory) {
    constexpr int64_t budget = 4096;
    constexpr int64_t capacity = int64_t{1} << 40;
    fast_engine engine;
    engine.set_text_budget(budget);
    text_watch watch;
    const step_observer observer{text_watch::keep, &watch, true};
    const run_record rec = engine.reduce(capacity, "YSSS", std::nullopt, &observer);
    EXPECT_EQ(rec.stop, stop_reason::memory);
    EXPECT_EQ(rec.final_term, nullptr);
    EXPECT_EQ(rec.memory_available, budget);
    EXPECT_GE(rec.final_length + 1, budget);
    ASSERT_EQ(watch.terms.size(), static_cast<size_t>(rec.steps - 1));
    EXPECT_LT(static_cast<int64_t>(watch.terms.back().size()) + 1, budget);
    EXPECT_EQ(engine.live_cells(), 0);

    // The same steps as the copy engine's up to there.
    engine_steps engines;
    EXPECT_EQ(engines.compare("YSSS", static_cast<int32_t>(budget), rec.steps - 1), "");
    EXPECT_EQ(engines.fast_record().final_length, static_cast<int64_t>(watch.terms.back().size()));

    const run_record next = engine.reduce(capacity, "SKKa", std::nullopt, nullptr);
    EXPECT_EQ(next.stop, stop_reason::done);
    ASSERT_NE(next.final_term, nullptr);
    EXPECT_EQ(std::string(next.final_term), "a");
}

// Cells past the budget throw std::bad_alloc, never more memory; the engine
// runs again afterwards. T(10000) peaks at 70,044 cells, 2.2 MB of them, past
// one 2 MiB chunk; T(1000) at 7,044.
TEST(FastEngine, CellsPastTheBudgetThrowBadAllocAndTheEngineRunsOn) {
    fast_engine engine;
    engine.set_cell_budget(cell_store::chunk_bytes);
    EXPECT_THROW(
        engine.reduce(level_peak_length(10000) + 1, level_text(10000), std::nullopt, nullptr),
        std::bad_alloc);
    EXPECT_EQ(engine.live_cells(), 0);
    const run_record rec =
        engine.reduce(level_peak_length(1000) + 1, level_text(1000), std::nullopt, nullptr);
    EXPECT_EQ(check_level_run(rec, 1000), "");
}

}  // namespace
