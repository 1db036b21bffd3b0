// The texts of the context that are made rather than read: the CPUs this
// process may use as a list of ranges, and the date a run started.
#include "measure/context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

struct ranges_case {
    std::vector<int> cpus;
    const char* text;
};

// As Linux writes Cpus_allowed_list: two consecutive CPUs are a range too.
TEST(CpuRanges, RunsOfConsecutiveCpusAreTheirEnds) {
    for (const ranges_case& c :
         {ranges_case{{0}, "0"}, ranges_case{{5}, "5"}, ranges_case{{0, 1}, "0-1"},
          ranges_case{{0, 2}, "0,2"}, ranges_case{{0, 1, 2, 3, 6, 8, 9}, "0-3,6,8-9"},
          ranges_case{{1, 3, 4, 5, 15}, "1,3-5,15"},
          ranges_case{{8, 9, 10, 11, 12, 13, 14, 15}, "8-15"}})
        EXPECT_EQ(cpu_ranges(c.cpus), c.text) << c.text;
}

// The epoch, 1797636708 seconds after it, and the last second of a leap
// year's February, its fraction dropped.
TEST(UtcDate, IsIso8601InUtcToTheSecond) {
    using std::chrono::seconds;
    using std::chrono::system_clock;
    EXPECT_EQ(utc_date(system_clock::time_point(seconds(0))), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utc_date(system_clock::time_point(seconds(1797636708))), "2026-12-18T23:31:48Z");
    EXPECT_EQ(
        utc_date(system_clock::time_point(seconds(1709251199)) + std::chrono::milliseconds(999)),
        "2024-02-29T23:59:59Z");
}

}  // namespace
