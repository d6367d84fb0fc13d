#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/signals.h"

namespace otx::platform {

namespace {

constexpr Signal kAll[] = {Signal::kInterrupt, Signal::kTerminate,  Signal::kHangUp,
                           Signal::kWindowChange, Signal::kStop, Signal::kContinue};

int toNumber(Signal s) {
  switch (s) {
    case Signal::kInterrupt: return SIGINT;
    case Signal::kTerminate: return SIGTERM;
    case Signal::kHangUp: return SIGHUP;
    case Signal::kWindowChange: return SIGWINCH;
    case Signal::kStop: return SIGTSTP;
    case Signal::kContinue: return SIGCONT;
  }
  return 0;
}

// The self-pipe's write end: the handler writes to it, the watcher thread
// reads the other end. Published (release) before any handler is installed,
// so a handler running on any thread sees the descriptor the pipe was made
// with; -1 until then. Set once, never closed. A lock-free atomic, so the
// handler may read it.
std::atomic<int> gPipeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onSignal(int signo) {
  const int saved = errno;
  const int fd = gPipeWrite.load(std::memory_order_acquire);
  if (fd >= 0) {
    const unsigned char b = static_cast<unsigned char>(signo);
    [[maybe_unused]] auto n = ::write(fd, &b, 1);
  }
  errno = saved;
}

struct Subscriber {
  std::vector<Signal> signals;
  std::function<void(Signal)> handler;
  bool holds = false;
};

struct Registry {
  std::mutex mu;
  std::condition_variable idle;
  std::map<unsigned long, Subscriber> subs;  // ordered by id = age
  std::map<int, struct sigaction> previous;  // signals whose action we replaced
  unsigned long nextId = 1;
  unsigned long running = 0;  // id of the handler being called, or 0
  bool started = false;
  std::thread::id watcher;
};

Registry& registry() {
  static auto* r = new Registry;  // outlives every thread that may still use it
  return *r;
}

void watcherLoop(int readEnd) {
  auto& reg = registry();
  for (;;) {
    unsigned char b = 0;
    const ssize_t n = ::read(readEnd, &b, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    Signal sig{};
    bool known = false;
    for (Signal s : kAll) {
      if (toNumber(s) == b) {
        sig = s;
        known = true;
      }
    }
    if (!known) continue;
    // Newest first; a handler may unsubscribe others (or itself) meanwhile.
    // While a hold of the signal lives, only holds get it.
    std::unique_lock lock(reg.mu);
    const bool held = std::ranges::any_of(reg.subs, [&](const auto& e) {
      return e.second.holds && std::ranges::count(e.second.signals, sig) > 0;
    });
    unsigned long bound = reg.nextId;
    for (;;) {
      auto it = std::find_if(reg.subs.rbegin(), reg.subs.rend(), [&](const auto& e) {
        return e.first < bound && (!held || e.second.holds) && std::ranges::count(e.second.signals, sig) > 0;
      });
      if (it == reg.subs.rend()) break;
      bound = it->first;
      auto handler = it->second.handler;
      reg.running = it->first;
      lock.unlock();
      handler(sig);
      lock.lock();
      reg.running = 0;
      reg.idle.notify_all();
    }
  }
}

void ensureStarted(Registry& reg) {
  if (reg.started) return;
  int fds[2];
  if (::pipe(fds) != 0) return;
  for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  // Before install() puts the handler in place (the caller holds the lock
  // until it has).
  gPipeWrite.store(fds[1], std::memory_order_release);
  std::thread t(watcherLoop, fds[0]);
  reg.watcher = t.get_id();
  t.detach();
  reg.started = true;
}

bool subscribed(const Registry& reg, Signal s) {
  return std::ranges::any_of(reg.subs, [&](const auto& e) {
    return std::ranges::count(e.second.signals, s) > 0;
  });
}

void install(Registry& reg, Signal s) {
  const int n = toNumber(s);
  if (reg.previous.contains(n)) return;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  struct sigaction old {};
  ::sigaction(n, &sa, &old);
  reg.previous[n] = old;
}

void uninstallUnused(Registry& reg) {
  for (auto it = reg.previous.begin(); it != reg.previous.end();) {
    const bool used = std::ranges::any_of(kAll, [&](Signal s) {
      return toNumber(s) == it->first && subscribed(reg, s);
    });
    if (used) {
      ++it;
      continue;
    }
    ::sigaction(it->first, &it->second, nullptr);
    it = reg.previous.erase(it);
  }
}

}  // namespace

int signalNumber(Signal s) { return toNumber(s); }

SignalSubscription& SignalSubscription::operator=(SignalSubscription&& other) noexcept {
  if (this != &other) {
    reset();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void SignalSubscription::reset() {
  if (id_ == 0) return;
  auto& reg = registry();
  std::unique_lock lock(reg.mu);
  reg.subs.erase(id_);
  uninstallUnused(reg);
  // Wait for a running call of this handler, unless we are that call.
  if (std::this_thread::get_id() != reg.watcher) {
    reg.idle.wait(lock, [&] { return reg.running != id_; });
  }
  id_ = 0;
}

namespace {

unsigned long addSubscriber(std::initializer_list<Signal> signals, std::function<void(Signal)> handler,
                            bool holds) {
  auto& reg = registry();
  std::lock_guard lock(reg.mu);
  ensureStarted(reg);
  const unsigned long id = reg.nextId++;
  reg.subs[id] = Subscriber{std::vector<Signal>(signals), std::move(handler), holds};
  for (Signal s : signals) install(reg, s);
  return id;
}

}  // namespace

SignalSubscription subscribeSignals(std::initializer_list<Signal> signals,
                                    std::function<void(Signal)> handler) {
  return SignalSubscription(addSubscriber(signals, std::move(handler), false));
}

SignalSubscription holdSignals(std::initializer_list<Signal> signals, std::function<void(Signal)> handler) {
  return SignalSubscription(addSubscriber(signals, std::move(handler), true));
}

void exitBySignal(Signal s) {
  const int n = toNumber(s);
  ::signal(n, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, n);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(n);
  ::_exit(128 + n);
}

void raiseSignal(Signal s) { ::kill(::getpid(), toNumber(s)); }

void stopProcess() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction old {};
  ::sigaction(SIGTSTP, &dfl, &old);
  // The whole group, as the terminal would have: stopping this process alone
  // leaves a wrapping shell (sh -c '...; echo done') holding the terminal
  // while nothing reads it. The process stops here until it is continued.
  if (::kill(0, SIGTSTP) != 0) ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &old, nullptr);
}

namespace {

constexpr int kFatal[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,    SIGILL,  SIGFPE,  SIGTRAP, SIGSYS,
                          SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};

std::atomic<void (*)()> gFatalHook{nullptr};

extern "C" void onFatalSignal(int signo) {
  if (auto hook = gFatalHook.load()) hook();
  // SA_RESETHAND put the default action back: raise it (a fault would also
  // come back by itself when the handler returns, an asynchronous signal not).
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signo);
}

}  // namespace

void onFatalSignals(void (*hook)()) {
  if (gFatalHook.exchange(hook) != nullptr) return;
  for (int n : kFatal) {
    struct sigaction old {};
    if (::sigaction(n, nullptr, &old) != 0) continue;
    const bool isDefault = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
    if (!isDefault) continue;
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(n, &sa, nullptr);
  }
}

}  // namespace otx::platform
