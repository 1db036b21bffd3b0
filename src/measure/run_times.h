// The times of the runs of one term, in seconds, in the order they ran.
#pragma once

#include <cstdint>
#include <vector>

struct run_times {
    std::vector<double> seconds;  // at least one

    double min() const;
    // The middle time, or the mean of the two middle ones for an even count.
    double median() const;
    double max() const;
    // The coefficient of variation: the sample standard deviation over the
    // mean, as Google Benchmark's aggregates give it; 0 for one time.
    double cv() const;
    // A count of bytes over the median time.
    double bytes_per_second(int64_t bytes) const;
};
