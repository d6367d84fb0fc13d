#pragma once
// Signal subscription. A signal handler only writes the signal's number into a
// self-pipe; one watcher thread reads it and calls the subscribers, so they run
// as ordinary code (they may lock, log and write files).
//
// Subscribing to a signal replaces its default action for as long as any
// subscription to it lives; a subscriber that wants the process to end as the
// signal would have ended it calls exitBySignal(). Subscribers of one signal
// run newest first, so a screen's watcher sees a termination before the
// program that restores the terminal and exits.
//
// A hold (holdSignals) takes a signal for itself: while it lives, the signal
// reaches the holds of that signal and no ordinary subscriber, so neither
// the program's own ending nor anything else that ordinarily follows the
// signal happens. A run that must go on whatever happens to its terminal
// holds the termination and hang-up signals for its length.

#include <functional>
#include <initializer_list>
#include <vector>

namespace otx::platform {

enum class Signal {
  kInterrupt,     // SIGINT
  kTerminate,     // SIGTERM
  kHangUp,        // SIGHUP
  kWindowChange,  // SIGWINCH
  kStop,          // SIGTSTP: a stop request from the terminal or another process
  kContinue,      // SIGCONT
};

// The platform's number for `s` (e.g. 15 for kTerminate on Linux).
int signalNumber(Signal s);

class SignalSubscription {
 public:
  SignalSubscription() = default;
  SignalSubscription(SignalSubscription&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  SignalSubscription& operator=(SignalSubscription&& other) noexcept;
  SignalSubscription(const SignalSubscription&) = delete;
  SignalSubscription& operator=(const SignalSubscription&) = delete;
  ~SignalSubscription() { reset(); }
  // Ends the subscription; after it returns the handler is not running and
  // will not run again.
  void reset();
  bool active() const { return id_ != 0; }

 private:
  friend SignalSubscription subscribeSignals(std::initializer_list<Signal>,
                                             std::function<void(Signal)>);
  friend SignalSubscription holdSignals(std::initializer_list<Signal>, std::function<void(Signal)>);
  explicit SignalSubscription(unsigned long id) : id_(id) {}
  unsigned long id_ = 0;
};

// Calls `handler` on the signal-watcher thread for every delivery of one of
// `signals` until the subscription ends.
SignalSubscription subscribeSignals(std::initializer_list<Signal> signals,
                                    std::function<void(Signal)> handler);

// As subscribeSignals(), and for as long as the subscription lives the
// signals reach only holds (newest first), never an ordinary subscriber.
SignalSubscription holdSignals(std::initializer_list<Signal> signals, std::function<void(Signal)> handler);

// Ends the process as `s` does by default (the parent sees the signal).
[[noreturn]] void exitBySignal(Signal s);

// Sends `s` to this process, as another process would (subscribers run).
void raiseSignal(Signal s);

// Stops the process group, as a terminal's stop key does to a shell job (so
// a wrapping shell stops too and the operator's shell gets the terminal
// back); returns once this process has been continued.
void stopProcess();

// Last resort for the signals whose default action ends the process and that
// no subscription watches (SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGTRAP, SIGSYS, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGXFSZ, SIGPIPE): `hook` runs inside the signal handler, so it may make
// async-signal-safe calls only; then the signal takes its default action.
// A signal that already has a handler or is ignored (a sanitizer's, a
// parent's choice) is left alone. The first call installs; later calls only
// replace the hook.
void onFatalSignals(void (*hook)());

}  // namespace otx::platform
