/*
 * Checks the warnings about a finished run by their exact text, number and order. Each case alters
 * a fresh measured_run, which by itself gives no warning, so whatever comes back is due to the
 * alteration. Many cases concern the cache rule, which for the copy engine holds twice the peak
 * term, times the number of copies, against four times the last-level cache and advises a level
 * large enough. The last test reads the level out of that advice and runs the rule on it and on
 * the level below.
 */
#include "measure/run_warnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "measure/builtin_term.h"

namespace {

// A run that gives no warning: a 100 MB peak term on a machine with a 32 MiB
// L3, huge pages, the performance governor, a load average of 0.25 and one
// time, by the copy engine at the default capacity.
struct measured_run {
    run_record rec;
    run_times times{{1.0}};
    run_context context;
    engine_kind engine = engine_kind::copy;
    // In bytes. When the level advised has a longest term that does not fit, the message adds the
    // --capacity it needs.
    int64_t capacity = 100'000'000;
    int copies = 1;
    measured_run() {
        // Twice this is 200,000,000 bytes, past four times the 32 MiB L3, 134,217,728, so the
        // cache rule stays silent until a case shrinks the term or enlarges the cache.
        rec.peak_length = 100'000'000;
        context.huge_pages = true;
        // Quoted in the huge page warning, so it shows once a case sets huge_pages to false.
        context.thp = "madvise";
        context.governor = "performance";
        context.load_average = 0.25;
        // Sizes in bytes with the L3 last; a size of 0 means that the level is absent.
        context.caches = {32 << 10, 1 << 20, 32 << 20};
    }
};

struct warning_case {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(measured_run&)> alter;
    std::vector<std::string> warnings;
};

std::ostream& operator<<(std::ostream& out, const warning_case& c) { return out << c.name; }

class RunWarnings : public testing::TestWithParam<warning_case> {};

TEST_P(RunWarnings, NameWhereAFigureMayMislead) {
    const warning_case& c = GetParam();
    measured_run run;
    c.alter(run);
    EXPECT_EQ(run_warnings(run.rec, run.times, run.context, traits_of(run.engine), run.capacity,
                           run.copies),
              c.warnings);
}

const char* const load_warning =
    "the load average was 2.50 as reduz started, 1 or more: other work on the machine may slow the "
    "run and make its times vary";

// Four times the cache is 149,946,368 bytes, and one copy of the built-in run holds 31,025,024. A
// level passes once its peak term reaches half the limit, 74,973,184 bytes, and T(2199) is the
// first that does.
const char* const cache_warning =
    "the working set, twice the peak term of 15512512 bytes, is less than 4 times the "
    "37486592-byte last-level cache: the run times the cache more than memory; to time memory, "
    "run a level whose working set passes it, as --level 2199, or a --sweep up to that level";

// The built-in run on a 480 MiB L3, whose first level past it, T(8059), has
// a longest term of 1,006,786,705 bytes.
const char* const large_cache_warning =
    "the working set, twice the peak term of 15512512 bytes, is less than 4 times the "
    "503316480-byte last-level cache: the run times the cache more than memory; to time memory, "
    "run a level whose working set passes it, as --level 8059 --capacity 1006786706, or a "
    "--sweep up to that level";

// The limit becomes 2,013,265,920 bytes, so one copy needs a peak term of at least 1,006,632,960.
// The capacity stays at 100,000,000, hence the --capacity in the message unless a case raises it
// or adds copies.
void on_large_cache(measured_run& r) {
    r.rec.peak_length = 15'512'512;
    r.context.caches.l3 = 480 << 20;
}

// The times {1, 1.2, 0.9} vary by 14.8 %, {1, 1.01, 0.99} by 1 %. The
// built-in run's peak term is 15,512,512 bytes; 36,608 KiB is this machine's
// L3.
INSTANTIATE_TEST_SUITE_P(
    Rules, RunWarnings,
    testing::Values(
        warning_case{"None", [](measured_run&) {}, {}},
        warning_case{"NoHugePages",
                     [](measured_run& r) {
                         r.context.huge_pages = false;
                         r.context.thp = "never";
                     },
                     {"the buffers did not get huge pages (transparent huge pages: never)"}},
        warning_case{"Powersave",
                     [](measured_run& r) { r.context.governor = "powersave"; },
                     {"the CPU frequency governor is powersave, not performance"}},
        warning_case{"NoGovernorExposed", [](measured_run& r) { r.context.governor = ""; }, {}},
        // One task running besides reduz on average is already too many.
        warning_case{"LoadOfOne",
                     [](measured_run& r) { r.context.load_average = 1; },
                     {"the load average was 1.00 as reduz started, 1 or more: other work on the "
                      "machine may slow the run and make its times vary"}},
        warning_case{
            "LoadJustBelowOne", [](measured_run& r) { r.context.load_average = 0.99; }, {}},
        warning_case{
            "NoLoadAverage", [](measured_run& r) { r.context.load_average = std::nullopt; }, {}},
        warning_case{"VaryingTimes",
                     [](measured_run& r) {
                         // The mean is 1.0333 and the sample standard deviation 0.1528; their
                         // quotient, 0.1478, is printed as 14.8 %.
                         r.times.seconds = {1, 1.2, 0.9};
                     },
                     {"the times vary by 14.8 % (coefficient of variation), more than 5 %"}},
        warning_case{"SteadyTimes",
                     [](measured_run& r) {
                         r.times.seconds = {1, 1.01, 0.99};
                     },
                     {}},
        warning_case{"BuiltInSizeWorkingSet",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         r.context.caches.l3 = 36608 << 10;
                     },
                     {cache_warning}},
        // The fast engine holds no two terms: its working set is its cells.
        warning_case{"BuiltInSizeOnTheFastEngine",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         r.context.caches.l3 = 36608 << 10;
                         // Term and cache are those of the case above, which warns, so the engine
                         // alone makes the difference.
                         r.engine = engine_kind::fast;
                     },
                     {}},
        // The copies of a run at once share the cache: 16 of the built-in
        // run hold 496 MB, 2 of them 62 MB.
        warning_case{"SixteenCopiesOfTheBuiltInRun",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         r.context.caches.l3 = 36608 << 10;
                         // 16 times 31,025,024 bytes is 496,400,384, past the limit of
                         // 149,946,368.
                         r.copies = 16;
                     },
                     {}},
        warning_case{"TwoCopiesOfTheBuiltInRun",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         r.context.caches.l3 = 36608 << 10;
                         // The two copies hold 62,050,048 bytes, still below the limit. The advice
                         // counts both copies too: a peak term of 37,486,592 bytes is enough for
                         // each, so the level drops from 2199 to 1555.
                         r.copies = 2;
                     },
                     {"the working set of 2 copies, each twice the peak term of 15512512 bytes, "
                      "is less than 4 times the 37486592-byte last-level cache: the run times "
                      "the cache more than memory; to time memory, run a level whose working "
                      "set passes it, as --level 1555, or a --sweep up to that level"}},
        // The level past the cache needs a capacity past the default; the
        // run's own capacity, from that level's on, holds it.
        warning_case{"TheLevelPastALargeCache", on_large_cache, {large_cache_warning}},
        warning_case{"TheLevelPastALargeCacheInTheRunsCapacity",
                     [](measured_run& r) {
                         on_large_cache(r);
                         // One byte more than the longest term of T(8059), the least capacity with
                         // which the advice needs no --capacity.
                         r.capacity = 1'006'786'706;
                     },
                     {"the working set, twice the peak term of 15512512 bytes, is less than 4 "
                      "times the 503316480-byte last-level cache: the run times the cache more "
                      "than memory; to time memory, run a level whose working set passes it, as "
                      "--level 8059, or a --sweep up to that level"}},
        warning_case{"TheLevelPastALargeCacheOneByteOutOfTheRunsCapacity",
                     [](measured_run& r) {
                         on_large_cache(r);
                         r.capacity = 1'006'786'705;
                     },
                     {large_cache_warning}},
        // 16 copies share the cache: each needs a 16th of the working set.
        warning_case{"SixteenCopiesOnALargeCache",
                     [](measured_run& r) {
                         on_large_cache(r);
                         // Together they hold 496,400,384 bytes of the 2,013,265,920 needed. A
                         // peak term of 62,914,560 bytes in each copy would do, and that fits the
                         // default capacity, so the message has no --capacity.
                         r.copies = 16;
                     },
                     {"the working set of 16 copies, each twice the peak term of 15512512 "
                      "bytes, is less than 4 times the 503316480-byte last-level cache: the run "
                      "times the cache more than memory; to time memory, run a level whose "
                      "working set passes it, as --level 2015, or a --sweep up to that level"}},
        // Past a 512 MiB cache, no term of a run fits the copy engine's
        // largest buffers.
        warning_case{"NoLevelPassesTheCache",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         // Four times 1 GiB asks one copy for a peak term of 2 GiB, twice the
                         // largest capacity, so the message names no level.
                         r.context.caches.l3 = 1 << 30;
                     },
                     {"the working set, twice the peak term of 15512512 bytes, is less than 4 "
                      "times the 1073741824-byte last-level cache: the run times the cache more "
                      "than memory; no level's working set passes it within the largest "
                      "capacity, 1073741824 bytes"}},
        // Exactly four times the cache is enough.
        warning_case{
            "WorkingSetOfFourCaches", [](measured_run& r) { r.rec.peak_length = 64 << 20; }, {}},
        // Without an L3 the last level is the L2; without any, no rule.
        warning_case{"LastLevelIsTheL2",
                     [](measured_run& r) {
                         r.rec.peak_length = 1 << 20;
                         // The limit is now four times the L2, 4 MiB, and the run holds 2 MiB. The
                         // level advised needs a peak term of at least 2 MiB.
                         r.context.caches = {32 << 10, 1 << 20, 0};
                     },
                     {"the working set, twice the peak term of 1048576 bytes, is less than 4 "
                      "times the 1048576-byte last-level cache: the run times the cache more "
                      "than memory; to time memory, run a level whose working set passes it, as "
                      "--level 368, or a --sweep up to that level"}},
        warning_case{"NoCachesNamed",
                     [](measured_run& r) {
                         // So short a term would fall below the limit of a cache of any size, so
                         // the silence shows that the rule is off when no cache is known.
                         r.rec.peak_length = 1;
                         r.context.caches = {};
                     },
                     {}},
        warning_case{
            "AllInTheOrderOfTheRules",
            [](measured_run& r) {
                // thp keeps the madvise of measured_run, which the first message quotes. The
                // alterations set off all five rules, and the comparison of whole lists fixes
                // their order.
                r.context.huge_pages = false;
                r.context.governor = "ondemand";
                r.context.load_average = 2.5;
                r.times.seconds = {1, 1.2, 0.9};
                r.rec.peak_length = 15'512'512;
                r.context.caches.l3 = 36608 << 10;
            },
            {"the buffers did not get huge pages (transparent huge pages: madvise)",
             "the CPU frequency governor is ondemand, not performance", load_warning,
             "the times vary by 14.8 % (coefficient of variation), more than 5 %", cache_warning}}),
    [](const testing::TestParamInfo<warning_case>& info) { return std::string(info.param.name); });

struct cache_case {
    int64_t last_level;
    int copies;
};

// The level that the warning names is the first whose run gives no warning
// of the cache: the one before it still gives one.
TEST(RunWarnings, TheLevelNamedIsTheFirstPastTheCache) {
    // With 3 or 7 copies the limit does not divide evenly: 4 MiB over 2 * 7 is about 299,593.1
    // bytes, so a peak term of 299,593 is still too short and the level must be rounded up.
    for (const cache_case c : {cache_case{32 << 20, 1},
                               {36608 << 10, 1},
                               {36608 << 10, 3},
                               {480 << 20, 1},
                               {480 << 20, 16},
                               {1 << 20, 7},
                               {3 << 20, 1}}) {
        measured_run run;
        run.context.caches = {32 << 10, 1 << 20, c.last_level};
        run.copies = c.copies;
        // The largest capacity the copy engine takes, so that the level sought for each of these
        // caches fits.
        run.capacity = int64_t{1} << 30;
        const auto warnings_at = [&](int level) {
            // Each call changes the one shared run, but sets its peak term afresh, so the order of
            // the calls does not matter.
            run.rec.peak_length = level_peak_length(level);
            return run_warnings(run.rec, run.times, run.context, traits_of(run.engine),
                                run.capacity, run.copies);
        };
        // T(2) is far too short for each cache listed, so it draws the warning that names the
        // level.
        const std::vector<std::string> before = warnings_at(2);
        ASSERT_EQ(before.size(), 1u) << c.last_level;
        std::smatch level;
        // The match points into before[0], so that string must outlive it and stay unchanged until
        // the number is read.
        ASSERT_TRUE(std::regex_search(before[0], level, std::regex("--level ([0-9]+)")))
            << before[0];
        const int named = std::stoi(level[1]);
        // The two checks close in from both sides: a level named too high fails this one, a level
        // named too low the next.
        EXPECT_EQ(warnings_at(named - 1).size(), 1u) << c.last_level << " " << c.copies;
        EXPECT_TRUE(warnings_at(named).empty()) << c.last_level << " " << c.copies;
    }
}

}  // namespace
