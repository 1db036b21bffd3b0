/*
 * Forks a child that measures the fast engine's run and sends one long back through a pipe, which
 * the parent reads before it waits for the child. A failure the parent sees ends in an abort, not
 * in a figure.
 */
#include "memory_probe.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench_runs.h"
#include "measure/builtin_term.h"

namespace {

// The resident memory of this process now, in KiB, from /proc/self/status.
long resident_kb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

}  // namespace

long run_peak_resident_kb(int n) {
    int result[2];
    if (pipe(result) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        // Read before the plan and the measurer exist, so that their memory counts as added.
        const long before = resident_kb();
        run_plan plan = bench_plan(n, engine_kind::fast);
        plan.capacity = level_peak_length(n) + 1;
        measurer runs(plan);
        checked_measure(runs, plan);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Both figures are in KiB on Linux, so they subtract directly.
        const long added = usage.ru_maxrss - before;
        if (write(result[1], &added, sizeof added) != sizeof added) std::_Exit(1);
        // _Exit skips the exit handlers and leaves unflushed the stdio buffers copied from the
        // parent, whose text would otherwise be printed twice.
        std::_Exit(0);
    }
    long added = 0;
    int status = 0;
    if (child < 0 || read(result[0], &added, sizeof added) != sizeof added ||
        waitpid(child, &status, 0) != child || status != 0)
        std::abort();
    close(result[0]);
    close(result[1]);
    return added;
}
