// The times of the runs of one term, in seconds, in the order they ran.
#pragma once

#include <vector>

struct run_times {
    std::vector<double> seconds;  // at least one

    double min() const;
    // The middle time, or the mean of the two middle ones for an even count.
    double median() const;
    double max() const;
};
