#include "driver/run_times.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct times_case {
    std::vector<double> seconds;
    double min, median, max;
};

std::ostream& operator<<(std::ostream& out, const times_case& c) {
    for (double t : c.seconds) out << t << ' ';
    return out << "s";
}

class RunTimes : public testing::TestWithParam<times_case> {};

TEST_P(RunTimes, GiveTheirRangeAndMedianInAnyOrder) {
    const times_case& c = GetParam();
    run_times times{c.seconds};
    EXPECT_EQ(times.min(), c.min);
    EXPECT_EQ(times.median(), c.median);
    EXPECT_EQ(times.max(), c.max);
}

// An even count's median is the mean of the two middle times.
INSTANTIATE_TEST_SUITE_P(Counts, RunTimes,
                         testing::Values(times_case{{0.5}, 0.5, 0.5, 0.5},
                                         times_case{{3, 1, 2}, 1, 2, 3},
                                         times_case{{4, 1, 3, 2}, 1, 2.5, 4},
                                         times_case{{2, 1}, 1, 1.5, 2}));

}  // namespace
