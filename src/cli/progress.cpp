/*
 * Reports progress in two ways. progress_watcher follows a run step by step, adding up its work
 * and rewriting a single line in place through show. stage_progress writes a whole line as each
 * stage starts, and its estimate weighs the stages by their work; sweep_progress builds one from
 * levels, and set_progress drives one from the run callbacks. Both estimates scale the time
 * elapsed by the work left over the work done.
 */
#include "progress.h"

#include <cinttypes>
#include <numeric>
#include <utility>

#include "interrupts.h"
#include "measure/builtin_term.h"

namespace {

constexpr double seconds_between_updates = 0.25;

}  // namespace

progress_watcher::progress_watcher(std::FILE* out, int64_t total_steps, int64_t total_work,
                                   int runs)
    : out_(out), total_steps_(total_steps), total_work_(total_work), runs_(runs) {}

void progress_watcher::before_run(const char*, int64_t length) {
    // The counters start afresh for each run, but run_ carries on. The width returns to 0 because
    // the last run's line has ended and there is nothing to blank out.
    run_++;
    work_ = 0;
    length_ = length;
    started_ = run_clock::now();
    last_shown_ = 0;
    last_width_ = 0;
    show(0, length, 0);
}

void progress_watcher::after_step(int64_t step, char, const char*, int64_t length) {
    // A step's work is the length before it, so length_ is updated only afterwards: lengths 10,
    // 14, 9 give 24 after two steps.
    work_ += length_;
    length_ = length;
    double elapsed = seconds_since(started_);
    if (elapsed - last_shown_ < seconds_between_updates) return;
    last_shown_ = elapsed;
    show(step, length, elapsed);
}

void progress_watcher::after_run(const run_record& rec) {
    show(rec.steps, rec.final_length, seconds_since(started_));
    std::fputc('\n', out_);
    std::fflush(out_);
}

void progress_watcher::interrupted() {
    std::fputc('\n', out_);
    std::fflush(out_);
}

// Rewrites the line, padded with blanks over whatever the last one left. The
// time left assumes that the rest of the work goes as fast as the work done.
// The line has room for the longest figures.
void progress_watcher::show(int64_t step, int64_t length, double elapsed) {
    char line[256];
    int n = 0;
    if (runs_ > 1) n += std::snprintf(line, sizeof line, "run %d of %d, ", run_, runs_);
    n += std::snprintf(line + n, sizeof line - n, "step %" PRId64, step);
    if (total_steps_ > 0) {
        n += std::snprintf(line + n, sizeof line - n, " of %" PRId64 " (%.1f %%)", total_steps_,
                           100.0 * static_cast<double>(step) / static_cast<double>(total_steps_));
    }
    n += std::snprintf(line + n, sizeof line - n, ", length %" PRId64 ", %.1f s", length, elapsed);
    // The estimate needs some work done to divide by, and is dropped at the last step. With 250 of
    // 1000 done in 2 s, 6 s are left.
    if (total_work_ > 0 && work_ > 0 && step < total_steps_) {
        double left =
            elapsed * static_cast<double>(total_work_ - work_) / static_cast<double>(work_);
        n += std::snprintf(line + n, sizeof line - n, ", about %.1f s left", left);
    }
    size_t width = static_cast<size_t>(n);
    // A 40-character line followed by one of 35 gets 5 blanks. The comparison comes first because
    // the unsigned subtraction would wrap when the line grows.
    std::fprintf(out_, "\r%s%*s", line,
                 static_cast<int>(last_width_ > width ? last_width_ - width : 0), "");
    std::fflush(out_);
    last_width_ = width;
}

stage_progress::stage_progress(std::FILE* out, const char* noun, std::vector<double> stage_work)
    : out_(out), noun_(noun), stage_work_(std::move(stage_work)) {}

// The time left assumes that the rest of the work goes as fast as the work
// of the stages done.
void stage_progress::start(const std::string& what) {
    // A stage counts as done only when the next one starts, so the first line has no estimate.
    // Call this at most once per stage. With work 1 and 3, a second stage starting at 2 s shows 6
    // s left.
    if (started_stages_ > 0) work_done_ += stage_work_[started_stages_ - 1];
    started_stages_++;
    const double elapsed = seconds_since(started_);
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s %zu of %zu", noun_, started_stages_,
                          stage_work_.size());
    if (!what.empty()) n += std::snprintf(line + n, sizeof line - n, ", %s", what.c_str());
    n += std::snprintf(line + n, sizeof line - n, ", %.1f s", elapsed);
    if (work_done_ > 0) {
        const double all_work = std::accumulate(stage_work_.begin(), stage_work_.end(), 0.0);
        std::snprintf(line + n, sizeof line - n, ", about %.1f s left",
                      elapsed * (all_work - work_done_) / work_done_);
    }
    write_line(line);
}

void stage_progress::finish() {
    char line[128];
    std::snprintf(line, sizeof line, "%zu %s%s, %.1f s", stage_work_.size(), noun_,
                  stage_work_.size() == 1 ? "" : "s", seconds_since(started_));
    write_line(line);
}

// A signal waits until the line is whole.
void stage_progress::write_line(const char* line) {
    const signals_held_back while_written;
    std::fprintf(out_, "%s\n", line);
    std::fflush(out_);
}

stage_progress sweep_progress(std::FILE* out, const std::vector<int>& levels) {
    std::vector<double> work;
    for (const int level : levels)
        work.push_back(static_cast<double>(level_work_bytes_wide(level)));
    return stage_progress(out, "level", std::move(work));
}

// Equal work of 1.0 per set makes the estimate depend on the number of sets alone.
set_progress::set_progress(std::FILE* out, int sets)
    : stages_(out, "set", std::vector<double>(static_cast<size_t>(sets), 1.0)), sets_(sets) {}

void set_progress::before_run(const char*, int64_t) { stages_.start(""); }

void set_progress::after_run(const run_record&) {
    // The closing line waits for the last set, so after_run must come once per set.
    if (++sets_done_ == sets_) stages_.finish();
}
