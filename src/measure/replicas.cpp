/*
 * Runs a prepare and a run callback on one pinned thread per CPU, with a barrier between the two
 * so that the runs share one start. The barrier's completion step takes that start, each thread
 * writes only its own slot of the failures and times, and the caller reads them after the joins.
 */
#include "replicas.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "platform/clock.h"

namespace {

void pin_to(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Releases the replicas already started from the start without running,
// arriving for the `missing` ones that never started, and joins them.
template <typename barrier>
void cancel(barrier& ready, int missing, std::atomic<bool>& all_started,
            std::vector<std::thread>& threads) {
    // Set before the arrival below, which may complete the barrier: a released thread must already
    // see false, or it would go on to its run.
    all_started = false;
    // With 4 replicas and a failure at k = 1, one thread was started, so arriving for 3 lets the
    // barrier complete; otherwise the join would wait for ever.
    static_cast<void>(ready.arrive(missing));
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

replica_times run_replicas(const std::vector<int>& cpus, const std::function<void(int)>& prepare,
                           const std::function<void(int)>& run) {
    const int replicas = static_cast<int>(cpus.size());
    run_start start;
    // Called once, when the last replica arrives and before any is released, so that each reads a
    // start already written, without a lock.
    std::barrier ready(replicas, [&start]() noexcept { start = start_now(); });
    std::vector<std::exception_ptr> failures(replicas);
    std::atomic<bool> all_started{true};
    replica_times times;
    times.replica_seconds.resize(replicas);
    std::vector<std::thread> threads;
    for (int k = 0; k < replicas; k++) {
        // A replica that fails to prepare still meets the others at the start,
        // so that none waits for it for ever.
        try {
            threads.emplace_back([&, k] {
                pin_to(cpus[k]);
                try {
                    prepare(k);
                } catch (...) {
                    failures[k] = std::current_exception();
                }
                ready.arrive_and_wait();
                if (failures[k] || !all_started) return;
                try {
                    run(k);
                } catch (...) {
                    failures[k] = std::current_exception();
                }
                times.replica_seconds[k] = seconds_since(start.moment);
            });
        } catch (const std::system_error& e) {
            cancel(ready, replicas - k, all_started, threads);
            throw std::runtime_error("cannot start copy " + std::to_string(k + 1) + " of " +
                                     std::to_string(replicas) + ": " + e.code().message());
        } catch (const std::bad_alloc&) {
            cancel(ready, replicas - k, all_started, threads);
            throw;
        }
    }
    for (std::thread& thread : threads) thread.join();
    // Thrown only after the joins, since the threads use this frame's locals; of several failures,
    // the lowest-numbered replica's is the one thrown.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    times.set_seconds =
        *std::max_element(times.replica_seconds.begin(), times.replica_seconds.end());
    times.date = start.date;
    return times;
}
