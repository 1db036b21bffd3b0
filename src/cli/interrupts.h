// The signals sent to end the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE and
// the others that interrupts.cpp lists) while the program writes files that
// must stay whole: the profile's rows, the progress line, a sweep's rows and
// its JSON array. The signal waits until the record being written is whole;
// then what was left open is ended, every stream flushed, and the program
// ends by the signal, with the status the signal gives.
#pragma once

enum class interrupt_hold {
    at_steps,         // until the next step, whose watchers look (interrupt_held)
    between_records,  // only while a record is being written (signals_held_back)
};

// Catches those signals from now on, held as `hold` says. Switching to
// between_records ends the program at once if a signal is held.
void hold_interrupts(interrupt_hold hold);

// The text that ends what standard output holds between records, such as
// "]\n" for an open JSON array, written before the program ends by a signal;
// null for none. It stays in place for as long as the program lives.
void set_closing_text(const char* text);

// Whether a signal came and is held.
bool interrupt_held();

// Ends the program by the held signal: the closing text, every stream
// flushed, then the signal with its default action.
[[noreturn]] void end_by_interrupt();

// Holds signals back while a record is being written: a signal that comes
// meanwhile waits until the record is whole, and then ends the program.
class signals_held_back {
  public:
    signals_held_back();
    ~signals_held_back();
    signals_held_back(const signals_held_back&) = delete;
    signals_held_back& operator=(const signals_held_back&) = delete;
};
