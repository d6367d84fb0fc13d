#include "tea/terminal_session.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "platform/signals.h"
#include "tea/program.h"

namespace otx::tea {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAltOn = "\x1b[?1049h";
constexpr std::string_view kAltOff = "\x1b[?1049l";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
constexpr std::string_view kResetStyle = "\x1b[0m";
// How long a restore waits for a write in progress before it rescues.
constexpr auto kWriterPatience = std::chrono::milliseconds(200);

struct Live {
  std::mutex mu;
  std::vector<TerminalSession*> sessions;
};

Live& live() {
  static auto* l = new Live;  // used from exit paths: never destroyed
  return *l;
}

// Takes `mu` if it comes free within `patience`. Polled with try_lock rather
// than a timed lock, whose taking thread checkers do not see.
bool lockWithin(std::mutex& mu, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!mu.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

void restoreTerminals() {
  auto& l = live();
  // A thread that ends the process while holding the list (it cannot, but a
  // crash can happen anywhere) must not keep the terminal from coming back.
  std::unique_lock lock(l.mu, std::try_to_lock);
  if (!lock) {
    platform::rescueTerminals();
    return;
  }
  for (auto* s : l.sessions) s->restore();
}

// The bytes that switch our modes off.
std::string modesOff(bool altScreen) {
  std::string out;
  out += kResetStyle;
  out += kPasteOff;
  out += kShowCursor;
  if (altScreen) out += kAltOff;
  return out;
}

TerminalSession::TerminalSession(int outputFd, bool altScreen, std::optional<platform::RawMode> raw)
    : out_(outputFd),
      alt_(altScreen),
      raw_(std::move(raw)),
      rescue_(std::make_unique<platform::TerminalRescue>(outputFd, raw_ ? &*raw_ : nullptr)) {}

Result<std::unique_ptr<TerminalSession>> TerminalSession::open(int inputFd, int outputFd,
                                                               bool altScreen) {
  std::optional<platform::RawMode> raw;
  if (platform::isTerminal(inputFd)) {
    auto r = platform::RawMode::enter(inputFd);
    if (!r) return failWrap("taking over the terminal", r.error());
    raw.emplace(std::move(*r));
  }
  // A fatal error ends the process from wherever it happens: give the
  // terminal back first.
  // So does an exception nobody caught.
  static std::once_flag hooked;
  std::call_once(hooked, [] {
    otx::log::addFatalHook(restoreTerminals);
    platform::onFatalSignals(platform::rescueTerminals);
    static std::terminate_handler previous = std::set_terminate([] {
      restoreTerminals();
      if (previous) previous();
      std::abort();
    });
  });
  std::unique_ptr<TerminalSession> s(new TerminalSession(outputFd, altScreen, std::move(raw)));
  if (auto st = s->reenter(); !st) return fail(st.error());
  auto& l = live();
  std::lock_guard lock(l.mu);
  l.sessions.push_back(s.get());
  return s;
}

TerminalSession::~TerminalSession() {
  {
    auto& l = live();
    std::lock_guard lock(l.mu);
    std::erase(l.sessions, this);
  }
  restore();
}

void TerminalSession::write(std::string_view bytes) {
  std::lock_guard lock(mu_);
  if (!active_) return;
  if (!alt_ && !frameShown_) {
    frameShown_ = true;
    rescue_->setFinishLine(true);
  }
  (void)platform::writeAll(out_, bytes);
}

void TerminalSession::frameEnded() {
  std::lock_guard lock(mu_);
  frameShown_ = false;
  rescue_->setFinishLine(false);
}

void TerminalSession::restore() {
  if (!lockWithin(mu_, kWriterPatience)) {
    // A write holds the lock and may never return (the terminal reads
    // nothing): give the terminal back without it. The process is on its
    // way out; the session is not used again.
    rescue_->rescue();
    return;
  }
  std::unique_lock lock(mu_, std::adopt_lock);
  if (!active_) return;
  rescue_->disarm();
  std::string out = modesOff(alt_);
  if (frameShown_) out.insert(0, "\r\n");
  frameShown_ = false;
  (void)platform::writeAll(out_, out);
  if (raw_) raw_->restore();
  active_ = false;
}

Status TerminalSession::reenter() {
  std::lock_guard lock(mu_);
  if (active_) return {};
  if (raw_) {
    if (auto st = raw_->reenter(); !st) return st;
  }
  std::string out;
  if (alt_) out += kAltOn;
  out += kHideCursor;
  out += kPasteOn;
  (void)platform::writeAll(out_, out);
  active_ = true;
  rescue_->arm(modesOff(alt_));
  return {};
}

}  // namespace otx::tea
