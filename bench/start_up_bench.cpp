#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measure/run_times.h"
#include "parts.h"
#include "process_launcher.h"
#include "ratio_line.h"

namespace {

// A few runs of each, untimed, so that both programs' files are in the page
// cache before the first pair.
constexpr int untimed_runs = 5;

// Seconds of the whole process, its loading, its start-up and its exit
// included, its output thrown away, forked by the launcher.
double process_seconds(const std::vector<std::string>& command) {
    const process_run run = run_process(command, "/dev/null");
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "reduz_run_bench: %s did not run to its end\n", command[0].c_str());
        std::exit(1);
    }
    return run.seconds;
}

}  // namespace

void measure_start_up(int pairs) {
    const std::vector<std::string> reduz = {REDUZ_PROGRAM, "--term", "K"};
    const std::vector<std::string> one_line = {ONE_LINE_PROGRAM};
    for (int r = 0; r < untimed_runs; r++) {
        process_seconds(reduz);
        process_seconds(one_line);
    }
    run_times reduz_times, one_line_times, ratio;
    for (int p = 0; p < pairs; p++) {
        // Each first in every other pair, so that a drift falls on both alike.
        const bool reduz_first = p % 2 == 0;
        const double first = process_seconds(reduz_first ? reduz : one_line);
        const double second = process_seconds(reduz_first ? one_line : reduz);
        reduz_times.seconds.push_back(reduz_first ? first : second);
        one_line_times.seconds.push_back(reduz_first ? second : first);
        ratio.seconds.push_back(reduz_times.seconds.back() / one_line_times.seconds.back());
    }
    std::printf(
        "start-up: reduz --term K against a C++ program that prints one line, whole processes "
        "in turn; medians of %d pairs\n",
        pairs);
    std::printf("  reduz --term K  %8.3f ms\n", reduz_times.median() * 1e3);
    std::printf("  one line        %8.3f ms\n", one_line_times.median() * 1e3);
    print_ratio("reduz/one line ", ratio, 8, 3, "; goal at most 1.25");
    std::fflush(stdout);
}
