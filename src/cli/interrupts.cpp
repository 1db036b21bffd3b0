#include "interrupts.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile std::sig_atomic_t held_signal = 0;
volatile std::sig_atomic_t records_being_written = 0;
volatile std::sig_atomic_t held_until_a_step = 0;
const char* volatile closing_text = nullptr;

// Ends the process by the signal, as its default action would have.
void die_by(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// The signals that end a process by default and that another process, the
// terminal or the system sends to end this one. The faults of the program's
// own execution (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// and SIGXFSZ, raised by the very write that passes the file size limit, are
// left to their default action: no record can be made whole after them.
std::vector<int> ending_signals() {
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM, SIGUSR1,
                             SIGUSR2, SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR,  SIGSTKFLT};
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; signal_number++)
        signals.push_back(signal_number);
    return signals;
}

extern "C" void on_interrupt(int signal_number) {
    held_signal = signal_number;
    if (held_until_a_step != 0 || records_being_written != 0) return;
    // Between records standard output's buffer is empty: the last record
    // was flushed whole.
    if (const char* text = closing_text) {
        const ssize_t ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
        (void)ignored;
    }
    die_by(signal_number);
}

}  // namespace

void hold_interrupts(interrupt_hold hold) {
    held_until_a_step = hold == interrupt_hold::at_steps ? 1 : 0;
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : ending_signals()) {
        // A signal ignored from the start (a run in the background, under
        // nohup) stays ignored, and one that has a handler (a profiler's
        // SIGPROF) keeps it.
        struct sigaction current = {};
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler == SIG_DFL) sigaction(signal_number, &action, nullptr);
    }
    if (hold == interrupt_hold::between_records && interrupt_held()) end_by_interrupt();
}

void set_closing_text(const char* text) { closing_text = text; }

bool interrupt_held() { return held_signal != 0; }

void end_by_interrupt() {
    if (const char* text = closing_text) std::fputs(text, stdout);
    std::fflush(nullptr);
    die_by(held_signal);
    std::_Exit(128 + held_signal);
}

signals_held_back::signals_held_back() { records_being_written = records_being_written + 1; }

signals_held_back::~signals_held_back() {
    records_being_written = records_being_written - 1;
    if (records_being_written == 0 && held_until_a_step == 0 && interrupt_held())
        end_by_interrupt();
}
