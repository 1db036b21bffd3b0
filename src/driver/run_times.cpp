/*
 * Summarises a non-empty list of run times; the median sorts a copy, so the recorded order stays.
 */
#include "run_times.h"

#include <algorithm>

double run_times::min() const { return *std::min_element(seconds.begin(), seconds.end()); }

double run_times::median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    size_t middle = sorted.size() / 2;
    // Times 4, 1, 3, 2 sort to 1, 2, 3, 4 and give 2.5.
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double run_times::max() const { return *std::max_element(seconds.begin(), seconds.end()); }
