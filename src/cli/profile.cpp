/*
 * Streams a run to a CSV file, one row per step. The constructor opens the file, before_run writes
 * the header and the initial row, and after_run flushes and closes it, so one object serves a
 * single run.
 */
#include "profile.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "cli_error.h"
#include "rewriting/quoted.h"

profile_watcher::profile_watcher(const std::string& path)
    : path_(path), out_(std::fopen(path.c_str(), "w")) {
    if (out_ == nullptr)
        throw cli_error(exit_bad_input,
                        "cannot write " + quoted(path) + ": " + std::strerror(errno));
}

profile_watcher::~profile_watcher() {
    if (out_ != nullptr) std::fclose(out_);
}

void profile_watcher::before_run(const char*, int64_t length) {
    std::fprintf(out_, "step,head,length\n0,,%" PRId64 "\n", length);
}

void profile_watcher::after_step(int64_t step, char head, const char*, int64_t length) {
    std::fprintf(out_, "%" PRId64 ",%c,%" PRId64 "\n", step, head, length);
}

void profile_watcher::after_run(const run_record&) {
    // The rows' reason, as the reports give theirs: a flush that fails sets
    // errno, and one that follows an earlier failure fails again.
    const bool written = std::fflush(out_) == 0 && std::ferror(out_) == 0;
    // Saved before fclose, which may change errno; the earlier failure is the one reported.
    const int error = errno;
    const bool closed = std::fclose(out_) == 0;
    const int close_error = errno;
    // Cleared before the throw, so the destructor does not close the stream again.
    out_ = nullptr;
    if (!written || !closed)
        throw cli_error(exit_failed, "cannot write " + quoted(path_) + ": " +
                                         std::strerror(written ? close_error : error));
}
