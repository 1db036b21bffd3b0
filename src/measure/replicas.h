// Replicas of one run at once (--copies), each on a thread of its own pinned
// to a CPU of its own, all started together: how a machine's cores share its
// memory.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

struct replica_times {
    std::vector<double> replica_seconds;         // each replica's, from the common start to its end
    double set_seconds = 0;                      // from the common start to the last replica's end
    std::chrono::system_clock::time_point date;  // of the common start
};

// Runs replica k, for k from 0 to cpus.size() - 1 (at least one), on a thread
// pinned to cpus[k]: first prepare(k) (its buffers touched, its term in
// place), then, once every replica is prepared, run(k) from one common start.
// An exception from any replica is thrown again once every thread has ended.
// When a replica's thread cannot be started, those started are joined
// without running, and std::runtime_error names the replica and the reason
// (std::bad_alloc is thrown again as it is).
replica_times run_replicas(const std::vector<int>& cpus, const std::function<void(int)>& prepare,
                           const std::function<void(int)>& run);
