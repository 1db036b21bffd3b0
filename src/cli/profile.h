// --profile FILE: a CSV with the header step,head,length, the row 0,,LENGTH
// of the initial term, and one row per step, the head acted on ('(' for an
// unwrapping) and the length after it.
#pragma once

#include <cstdio>
#include <string>

#include "watchers.h"

class profile_watcher : public run_watcher {
  public:
    // Opens path for writing; throws cli_error with exit_bad_input when it
    // cannot.
    explicit profile_watcher(const std::string& path);
    ~profile_watcher() override;
    void before_run(const char* term, int64_t length) override;
    void after_step(int64_t step, char head, const char* term, int64_t length) override;
    // Closes the file; throws cli_error with exit_failed when the rows could
    // not all be written.
    void after_run(const run_record& rec) override;

  private:
    std::string path_;
    std::FILE* out_;
};
