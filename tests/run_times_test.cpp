#include "measure/run_times.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct times_case {
    std::vector<double> seconds;
    double min, median, max;
    double cv;  // the sample standard deviation over the mean
};

std::ostream& operator<<(std::ostream& out, const times_case& c) {
    for (double t : c.seconds) out << t << ' ';
    return out << "s";
}

class RunTimes : public testing::TestWithParam<times_case> {};

TEST_P(RunTimes, GiveTheirRangeMedianAndSpreadInAnyOrder) {
    const times_case& c = GetParam();
    run_times times{c.seconds};
    EXPECT_EQ(times.min(), c.min);
    EXPECT_EQ(times.median(), c.median);
    EXPECT_EQ(times.max(), c.max);
    EXPECT_NEAR(times.cv(), c.cv, 1e-12);
    EXPECT_DOUBLE_EQ(times.bytes_per_second(10), 10 / c.median);
}

// An even count's median is the mean of the two middle times; the standard
// deviation divides by one less than the count.
INSTANTIATE_TEST_SUITE_P(Counts, RunTimes,
                         testing::Values(times_case{{0.5}, 0.5, 0.5, 0.5, 0},
                                         times_case{{3, 1, 2}, 1, 2, 3, 0.5},
                                         times_case{{4, 1, 3, 2}, 1, 2.5, 4, 0.5163977794943222},
                                         times_case{{2, 1}, 1, 1.5, 2, 0.47140452079103173}));

}  // namespace
