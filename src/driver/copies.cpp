/*
 * Times copies of a run side by side. Each thread pins itself, prepares, meets the others at a
 * barrier that sets the common start, then runs and notes its own seconds. A thread writes only
 * its own slots, and the caller reads them after the joins, so no lock is needed.
 */
#include "copies.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <barrier>
#include <exception>
#include <thread>

#include "clock.h"

std::vector<int> cpus_available() {
    cpu_set_t set;
    std::vector<int> cpus;
    // CPU 0 stands in when the mask cannot be read, so the list is not empty.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return {0};
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

namespace {

void pin_to(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

}  // namespace

copies_times run_copies(const std::vector<int>& cpus, const std::function<void(int)>& prepare,
                        const std::function<void(int)>& run) {
    const int copies = static_cast<int>(cpus.size());
    run_clock::time_point start;
    // The barrier calls this once, after the last arrival and before any thread goes on, so all
    // copies measure from the same start.
    std::barrier ready(copies, [&start]() noexcept { start = run_clock::now(); });
    std::vector<std::exception_ptr> failures(copies);
    copies_times times;
    times.copy_seconds.resize(copies);
    std::vector<std::thread> threads;
    for (int k = 0; k < copies; k++) {
        // A copy that fails to prepare still meets the others at the start,
        // so that none waits for it for ever.
        threads.emplace_back([&, k] {
            pin_to(cpus[k]);
            try {
                prepare(k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
            ready.arrive_and_wait();
            if (failures[k]) return;
            try {
                run(k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
            times.copy_seconds[k] = seconds_since(start);
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Of several failures, the lowest-numbered copy's is the one thrown.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    times.set_seconds = *std::max_element(times.copy_seconds.begin(), times.copy_seconds.end());
    return times;
}
