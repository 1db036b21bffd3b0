#include "clock.h"

namespace {

const run_clock::time_point start_of_process = run_clock::now();

}  // namespace

run_clock::time_point process_start() { return start_of_process; }

double seconds_since(run_clock::time_point since) {
    return std::chrono::duration<double>(run_clock::now() - since).count();
}
