#include "clock.h"

#include <ctime>

#include "machine.h"

namespace {

// Read in this order as the process is loaded: the load first, so that the
// process's run, timed from its start, is not timed over the reading.
const std::optional<double> load_before_start = one_minute_load_average();
const run_start start_of_process = start_now();

}  // namespace

run_start process_start() { return start_of_process; }

run_start start_now() {
    const std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
    return {run_clock::now(), date};
}

std::optional<double> load_average_at_start() { return load_before_start; }

double seconds_since(run_clock::time_point since) {
    return std::chrono::duration<double>(run_clock::now() - since).count();
}

std::string utc_date(std::chrono::system_clock::time_point date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts;
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
