// Windows has console control events instead of signals: ctrl+c and ctrl+break
// map to kInterrupt, closing the console to kHangUp, log-off and shutdown to
// kTerminate. Window changes are seen by polling the size (the runtime's size
// watcher); stop and continue do not exist.
#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "platform/signals.h"

namespace otx::platform {

namespace {

struct Registry {
  std::mutex mu;
  struct Subscriber {
    std::vector<Signal> signals;
    std::function<void(Signal)> handler;
    bool holds = false;
  };
  std::map<unsigned long, Subscriber> subs;
  unsigned long nextId = 1;
  bool installed = false;
};

Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

BOOL WINAPI onControl(DWORD type) {
  Signal s;
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: s = Signal::kInterrupt; break;
    case CTRL_CLOSE_EVENT: s = Signal::kHangUp; break;
    default: s = Signal::kTerminate; break;
  }
  std::vector<std::function<void(Signal)>> handlers;
  {
    auto& reg = registry();
    std::lock_guard lock(reg.mu);
    // While a hold of the event lives, only holds get it.
    const bool held = std::ranges::any_of(reg.subs, [&](const auto& e) {
      return e.second.holds && std::ranges::count(e.second.signals, s) > 0;
    });
    for (auto it = reg.subs.rbegin(); it != reg.subs.rend(); ++it) {
      if ((!held || it->second.holds) && std::ranges::count(it->second.signals, s)) {
        handlers.push_back(it->second.handler);
      }
    }
  }
  for (auto& h : handlers) h(s);
  return handlers.empty() ? FALSE : TRUE;
}

}  // namespace

int signalNumber(Signal s) {
  switch (s) {
    case Signal::kInterrupt: return 2;
    case Signal::kTerminate: return 15;
    case Signal::kHangUp: return 1;
    case Signal::kWindowChange: return 28;
    case Signal::kStop: return 20;
    case Signal::kContinue: return 18;
  }
  return 0;
}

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
  std::lock_guard lock(reg.mu);
  reg.subs.erase(id_);
  id_ = 0;
}

namespace {

unsigned long addSubscriber(std::initializer_list<Signal> signals, std::function<void(Signal)> handler,
                            bool holds) {
  auto& reg = registry();
  std::lock_guard lock(reg.mu);
  if (!reg.installed) {
    SetConsoleCtrlHandler(onControl, TRUE);
    reg.installed = true;
  }
  const unsigned long id = reg.nextId++;
  reg.subs[id] = Registry::Subscriber{std::vector<Signal>(signals), std::move(handler), holds};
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

void exitBySignal(Signal s) { ExitProcess(static_cast<UINT>(128 + signalNumber(s))); }

void stopProcess() {}

// No other process can signal us here; ending as the signal would is the
// nearest equivalent.
void raiseSignal(Signal s) { exitBySignal(s); }

// Consoles end processes through console control events, which the
// subscriptions above already see.
void onFatalSignals(void (*)()) {}

}  // namespace otx::platform
