// --trace: every term of the run, one a line, as STEP<TAB>TERM; step 0 is the
// initial term. A term that holds a newline byte spans more than one line.
#pragma once

#include <cstdio>

#include "watchers.h"

class trace_watcher : public run_watcher {
  public:
    explicit trace_watcher(std::FILE* out);
    void before_run(const char* term, int64_t length) override;
    void after_step(int64_t step, char head, const char* term, int64_t length) override;
    void after_run(const run_record& rec) override;
    bool reads_text() const override { return true; }

  private:
    void write_line(int64_t step, const char* term, int64_t length);
    std::FILE* out_;
};
