#include "tea/terminal_session.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "base/log.h"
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

struct Live {
  std::mutex mu;
  std::vector<TerminalSession*> sessions;
};

Live& live() {
  static auto* l = new Live;  // used from exit paths: never destroyed
  return *l;
}

}  // namespace

void restoreTerminals() {
  auto& l = live();
  std::lock_guard lock(l.mu);
  for (auto* s : l.sessions) s->restore();
}

TerminalSession::TerminalSession(int outputFd, bool altScreen, std::optional<platform::RawMode> raw)
    : out_(outputFd), alt_(altScreen), raw_(std::move(raw)) {}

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
  (void)platform::writeAll(out_, bytes);
}

void TerminalSession::restore() {
  std::lock_guard lock(mu_);
  if (!active_) return;
  std::string out;
  out += kResetStyle;
  out += kPasteOff;
  out += kShowCursor;
  if (alt_) out += kAltOff;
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
  return {};
}

}  // namespace otx::tea
