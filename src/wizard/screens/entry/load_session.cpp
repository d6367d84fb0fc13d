#include "wizard/screens/entry/load_session.h"

#include <utility>

#include "wizard/messages.h"

namespace otx::wizard {
namespace {

std::vector<std::string> namesOf(const std::vector<SessionEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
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
      hooks_(std::move(hooks)) {}

tea::Cmd LoadSession::init() { return frame_.request({}); }

tea::Next LoadSession::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (list_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg) && !entries_.empty()) {
    // Reading the record is file work: it runs as a command, whose result is
    // the ordered resume sequence.
    return tea::stay([path = entries_[static_cast<std::size_t>(list_.selected())].path,
                      hooks = hooks_] { return resumeCmd(path, loadSession(path, hooks))(); });
  }
  if (frame_.matches(Control::kBack, msg)) return tea::stay(prevScreenCmd());
  if (frame_.matches(Control::kExit, msg)) {
    return tea::stay(saveThen(frame_.save({}), goToWarningScreenCmd()));
  }
  return tea::stay();
}

std::string LoadSession::view() const {
  return frame_.view("Which session would you like to return to?\n\n" + list_.view());
}

}  // namespace otx::wizard
