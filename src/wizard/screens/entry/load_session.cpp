#include "wizard/screens/entry/load_session.h"

#include <utility>

#include "base/terminal_text.h"
#include "ui/theme.h"
#include "wizard/messages.h"

namespace otx::wizard {
namespace {

// Names come from file names: made safe before they reach the terminal.
std::vector<std::string> namesOf(const std::vector<SessionEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) {
    std::string row = oneLineForTerminal(e.label.empty() ? e.name : e.label);
    if (!e.refusal.empty()) row += ui::theme().dim.render("  (not loadable: " + e.refusal + ")");
    names.push_back(std::move(row));
  }
  return names;
}

}  // namespace

LoadSession::LoadSession(SessionHooks hooks)
    : frame_({.title = "Select a previous session",
              .helpPage = "loadsession.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .saveToggleAtOnce = true}),
      entries_(listSessions()),
      list_(namesOf(entries_)),
      hooks_(std::move(hooks)) {
  for (const auto& e : entries_) {
    if (!e.refusal.empty() && hooks_.log) {
      hooks_.log("Warning: session record " + oneLineForTerminal(e.name) + " not loadable: " + e.refusal);
    }
  }
  // Opening a saved password needs the user's key: a key that cannot be used
  // (a FIFO in its place, a folder others may write) is said here, before
  // the operator wonders why the password was not restored.
  if (!entries_.empty() && hooks_.key) {
    if (auto key = hooks_.key(); !key) keyProblem_ = key.error().message();
  }
}

tea::Cmd LoadSession::init() { return frame_.request({}); }

tea::Next LoadSession::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (list_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg) && !entries_.empty()) {
    const auto& entry = entries_[static_cast<std::size_t>(list_.selected())];
    if (!entry.refusal.empty()) return tea::stay();
    // Reading the record is file work: it runs as a command, whose result is
    // the ordered resume sequence.
    return tea::stay([path = entry.path, hooks = hooks_] { return resumeCmd(path, loadSession(path, hooks))(); });
  }
  if (frame_.matches(Control::kBack, msg)) return tea::stay(prevScreenCmd());
  if (frame_.matches(Control::kExit, msg)) {
    return tea::stay(saveThen(frame_.save({}), goToWarningScreenCmd()));
  }
  return tea::stay();
}

std::string LoadSession::view() const {
  std::string body = "Which session would you like to return to?\n\n" + list_.view();
  if (!keyProblem_.empty()) {
    body += "\n" + ui::theme().caution.render("Saved SSH passwords cannot be restored: " +
                                              oneLineForTerminal(keyProblem_));
  }
  return frame_.view(body);
}

}  // namespace otx::wizard
