#include "command.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "cli_error.h"
#include "interrupts.h"
#include "measure/builtin_term.h"
#include "measure/floors.h"
#include "measure/measurement.h"
#include "measure/plan.h"
#include "options.h"
#include "profile.h"
#include "progress.h"
#include "report.h"
#include "rewriting/kernels/dispatch.h"
#include "sweep_report.h"
#include "term_input.h"
#include "trace.h"
#include "watchers.h"

namespace {

// The progress display, with the steps and work of the run when known.
std::unique_ptr<progress_watcher> progress_display(const run_plan& plan) {
    const std::optional<int> n = whole_level_of(plan);
    if (!n) return std::make_unique<progress_watcher>(stderr, 0, 0, plan.repeat);
    return std::make_unique<progress_watcher>(stderr, level_steps(*n), level_work_bytes(*n),
                                              plan.repeat);
}

// Adds the watchers that the options ask for, opened before anything runs.
void add_watchers(const cli_options& options, run_watchers& watchers) {
    if (options.trace) watchers.add(std::make_unique<trace_watcher>(stderr));
    if (!options.profile_path.empty())
        watchers.add(std::make_unique<profile_watcher>(options.profile_path));
    if (options.progress && options.plan.replicas)
        watchers.add(std::make_unique<set_progress>(stderr, options.plan.repeat));
    else if (options.progress)
        watchers.add(progress_display(options.plan));
}

// Ends the program on an error: whatever the trace left in standard error's
// buffer, then the message.
int fail(const std::string& message, int exit_status) {
    std::fflush(stderr);
    report_error(message);
    return exit_status;
}

// Refuses the plan whose fast engine's run cannot have the memory it needs
// (memory_refusal); the replicas' memory has been checked with the options.
void refuse_memory(const run_plan& plan) {
    if (plan.replicas) return;
    if (std::optional<std::string> refusal = memory_refusal(plan))
        throw cli_error(exit_bad_input, *refusal);
}

// Runs the plan of the options, as often as they say, and reports.
int reduce(const cli_options& options) {
    measurer runs(options.plan);
    run_watchers watchers;
    add_watchers(options, watchers);
    // The profile's rows and the progress line stay whole through a signal;
    // the lines of the copies' sets, which take no steps, are written whole.
    const bool keeps_files_whole = !options.profile_path.empty() || options.progress;
    if (keeps_files_whole)
        hold_interrupts(options.plan.replicas ? interrupt_hold::between_records
                                              : interrupt_hold::at_steps);
    run_watcher* const watcher = watchers.empty() ? nullptr : &watchers;
    const measurement m = options.floor ? measure_with_floors(runs, options.plan, watcher)
                                        : runs.measure(options.plan, watcher);
    if (keeps_files_whole) hold_interrupts(interrupt_hold::between_records);
    run_report report(options, stdout);
    return finish_measurement(
        options, options.plan, m, [&runs] { return runs.on_huge_pages(); }, report, stdout, stderr);
}

}  // namespace

int run_command(int argc, char** argv) {
    try {
        parsed_command_line parsed = parse_options(argc, argv);
        if (parsed.exit_status) return *parsed.exit_status;
        if (std::optional<std::string> refusal = kernel_set_refusal()) {
            report_error(*refusal);
            return exit_bad_input;
        }
        cli_options& options = parsed.options;
        if (!options.plan.sweep_levels.empty()) {
            refuse_memory(options.plan);
            return run_sweep(options, stdout, stderr);
        }
        load_term(options);
        refuse_memory(options.plan);
        return reduce(options);
    } catch (const cli_error& e) {
        return fail(e.what(), e.exit_status);
    } catch (const std::bad_alloc&) {
        return fail("not enough memory", exit_failed);
    } catch (const std::exception& e) {
        return fail(e.what(), exit_failed);
    }
}
