#include "watchers.h"

#include "interrupts.h"

void watcher_list::before_run(const char* term, int64_t length) {
    for (const auto& w : watchers_) w->start(term, length);
}

void watcher_list::after_run(const run_record& rec) {
    for (const auto& w : watchers_) w->finish(rec);
    if (interrupt_held()) end_by_interrupt();
}

const step_observer* watcher_list::observer() {
    if (watchers_.empty()) return nullptr;
    observer_.wants_text = false;
    for (const auto& w : watchers_) observer_.wants_text = observer_.wants_text || w->reads_text();
    return &observer_;
}

void watcher_list::after_each_step(void* context, int64_t step, char head, const char* term,
                                   int64_t length) {
    const auto& watchers = static_cast<watcher_list*>(context)->watchers_;
    for (const auto& w : watchers) w->after_step(step, head, term, length);
    if (interrupt_held()) [[unlikely]] {
        for (const auto& w : watchers) w->interrupted();
        end_by_interrupt();
    }
}
