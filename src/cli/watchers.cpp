/*
 * Hands each event of a run to the watchers in turn, and looks for a held interrupt only after
 * they have all seen it.
 */
#include "watchers.h"

#include "interrupts.h"

void run_watchers::before_run(const char* term, int64_t length) {
    for (const auto& w : watchers_) w->before_run(term, length);
}

void run_watchers::after_step(int64_t step, char head, const char* term, int64_t length) {
    for (const auto& w : watchers_) w->after_step(step, head, term, length);
    if (interrupt_held()) [[unlikely]] {
        // Told before the program ends, while the watchers can still act on it.
        for (const auto& w : watchers_) w->interrupted();
        end_by_interrupt();
    }
}

void run_watchers::after_run(const run_record& rec) {
    for (const auto& w : watchers_) w->after_run(rec);
    if (interrupt_held()) end_by_interrupt();
}

bool run_watchers::reads_text() const {
    for (const auto& w : watchers_)
        if (w->reads_text()) return true;
    return false;
}
