#include "runner/live_runs.h"

#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>

#include "platform/signals.h"

namespace otx::runner {
namespace {

struct Registry {
  std::mutex mu;
  std::condition_variable changed;
  std::list<std::shared_ptr<platform::Process>> live;
};

// Never destroyed: runner threads may still drop their tokens while the
// program's static objects are being torn down.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

void endAtExit() { endLiveRuns(); }

template <class Each>
bool waitEmpty(Registry& r, std::chrono::milliseconds limit, Each each) {
  std::unique_lock lock(r.mu);
  for (const auto& process : r.live) each(*process);
  return r.changed.wait_for(lock, limit, [&] { return r.live.empty(); });
}

}  // namespace

Result<std::shared_ptr<void>> startLiveRun(std::shared_ptr<platform::Process> process) {
  static const bool registered = (std::atexit(endAtExit), true);
  (void)registered;
  Registry& r = registry();
  std::list<std::shared_ptr<platform::Process>>::iterator at;
  {
    // Under the lock, so that endLiveRuns() sees the runner as soon as it can
    // have done anything.
    std::lock_guard lock(r.mu);
    if (auto started = process->start(); !started) return fail(started.error());
    at = r.live.insert(r.live.end(), std::move(process));
  }
  return std::shared_ptr<void>(nullptr, [at](void*) {
    Registry& reg = registry();
    {
      std::lock_guard lock(reg.mu);
      reg.live.erase(at);
    }
    reg.changed.notify_all();
  });
}

void endLiveRuns(std::chrono::milliseconds grace) {
  Registry& r = registry();
  const int term = platform::signalNumber(platform::Signal::kTerminate);
  if (waitEmpty(r, grace, [term](platform::Process& p) { (void)p.signalGroup(term); })) return;
  (void)waitEmpty(r, std::chrono::milliseconds(500), [](platform::Process& p) { (void)p.killGroup(); });
}

}  // namespace otx::runner
