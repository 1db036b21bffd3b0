/*
 * Summarises a list of run times; the rate rests on the median, which one slow run hardly moves.
 */
#include "run_times.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double run_times::min() const { return *std::min_element(seconds.begin(), seconds.end()); }

double run_times::median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    // For 4 times middle is 2, so sorted entries 1 and 2 are averaged; for 5 times entry 2 is
    // taken.
    size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double run_times::max() const { return *std::max_element(seconds.begin(), seconds.end()); }

double run_times::cv() const {
    // One time has no spread, and n - 1 below would be zero.
    if (seconds.size() < 2) return 0;
    const double n = static_cast<double>(seconds.size());
    const double mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / n;
    double squares = 0;
    for (double t : seconds) squares += (t - mean) * (t - mean);
    return std::sqrt(squares / (n - 1)) / mean;
}

double run_times::bytes_per_second(int64_t bytes) const {
    return static_cast<double>(bytes) / median();
}
