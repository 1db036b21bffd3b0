#include "measure/run_warnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A run that gives no warning: a 100 MB peak term on a machine with a 32 MiB
// L3, huge pages, the performance governor, a load average of 0.25 and one
// time.
struct measured_run {
    run_record rec;
    run_times times{{1.0}};
    run_context context;
    bool copies_whole_term = true;
    int copies = 1;
    measured_run() {
        rec.peak_length = 100'000'000;
        context.huge_pages = true;
        context.thp = "madvise";
        context.governor = "performance";
        context.load_average = 0.25;
        context.caches = {32 << 10, 1 << 20, 32 << 20};
    }
};

struct warning_case {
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
    EXPECT_EQ(run_warnings(run.rec, run.times, run.context, run.copies_whole_term, run.copies),
              c.warnings);
}

const char* const load_warning =
    "the load average was 2.50 as reduz started, 1 or more: other work on the machine may slow the "
    "run and make its times vary";

const char* const cache_warning =
    "the working set, twice the peak term of 15512512 bytes, is less than 4 times the "
    "37486592-byte last-level cache: the run times the cache more than memory";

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
                         r.copies_whole_term = false;
                     },
                     {}},
        // The copies of a run at once share the cache: 16 of the built-in
        // run hold 496 MB, 2 of them 62 MB.
        warning_case{"SixteenCopiesOfTheBuiltInRun",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         r.context.caches.l3 = 36608 << 10;
                         r.copies = 16;
                     },
                     {}},
        warning_case{"TwoCopiesOfTheBuiltInRun",
                     [](measured_run& r) {
                         r.rec.peak_length = 15'512'512;
                         r.context.caches.l3 = 36608 << 10;
                         r.copies = 2;
                     },
                     {"the working set of 2 copies, each twice the peak term of 15512512 bytes, "
                      "is less than 4 times the 37486592-byte last-level cache: the run times "
                      "the cache more than memory"}},
        // Exactly four times the cache is enough.
        warning_case{
            "WorkingSetOfFourCaches", [](measured_run& r) { r.rec.peak_length = 64 << 20; }, {}},
        // Without an L3 the last level is the L2; without any, no rule.
        warning_case{"LastLevelIsTheL2",
                     [](measured_run& r) {
                         r.rec.peak_length = 1 << 20;
                         r.context.caches = {32 << 10, 1 << 20, 0};
                     },
                     {"the working set, twice the peak term of 1048576 bytes, is less than 4 "
                      "times the 1048576-byte last-level cache: the run times the cache more "
                      "than memory"}},
        warning_case{"NoCachesNamed",
                     [](measured_run& r) {
                         r.rec.peak_length = 1;
                         r.context.caches = {};
                     },
                     {}},
        warning_case{
            "AllInTheOrderOfTheRules",
            [](measured_run& r) {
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

}  // namespace
