// Copies of one run at once, each on a thread of its own pinned to a CPU of
// its own, all started together: how a machine's cores share its memory.
#pragma once

#include <functional>
#include <vector>

// The CPUs this process may run on, in ascending order.
std::vector<int> cpus_available();

struct copies_times {
    std::vector<double> copy_seconds;  // each copy's, from the common start to its end
    double set_seconds = 0;            // from the common start to the last copy's end
};

// Runs copy k, for k from 0 to cpus.size() - 1 (at least one copy), on a
// thread pinned to cpus[k]: first prepare(k) (its buffers touched, its term
// in place), then, once every copy is prepared, run(k) from one common
// start. An exception from any copy is thrown again once every thread has
// ended.
copies_times run_copies(const std::vector<int>& cpus, const std::function<void(int)>& prepare,
                        const std::function<void(int)>& run);
