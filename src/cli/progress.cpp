#include "progress.h"

#include <cinttypes>

namespace {

constexpr double seconds_between_updates = 0.25;

}  // namespace

progress_watcher::progress_watcher(std::FILE* out, int64_t total_steps, int64_t total_work,
                                   int runs)
    : out_(out), total_steps_(total_steps), total_work_(total_work), runs_(runs) {}

void progress_watcher::before_run(const char*, int64_t length) {
    run_++;
    work_ = 0;
    length_ = length;
    started_ = run_clock::now();
    last_shown_ = 0;
    last_width_ = 0;
    show(0, length, 0);
}

void progress_watcher::after_step(int64_t step, char, const char*, int64_t length) {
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
    if (total_work_ > 0 && work_ > 0 && step < total_steps_) {
        double left =
            elapsed * static_cast<double>(total_work_ - work_) / static_cast<double>(work_);
        n += std::snprintf(line + n, sizeof line - n, ", about %.1f s left", left);
    }
    size_t width = static_cast<size_t>(n);
    std::fprintf(out_, "\r%s%*s", line,
                 static_cast<int>(last_width_ > width ? last_width_ - width : 0), "");
    std::fflush(out_);
    last_width_ = width;
}
