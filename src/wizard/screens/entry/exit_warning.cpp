#include "wizard/screens/entry/exit_warning.h"

#include <utility>

#include "wizard/messages.h"

namespace otx::wizard {

ExitWarning::ExitWarning()
    : frame_({.title = "WARNING - Exit Tolvane Installation Manager",
              .helpPage = "",
              .keys = createKeyLine({{Control::kUpDownNav}, {Control::kContinue}}, "   ")}),
      choices_({"No, I want to stay", "Yes, I want to leave OTX"}) {}

tea::Cmd ExitWarning::init() { return tea::clearScreen(); }

// Only the list's keys and ENTER count: no help page, no key help toggle.
tea::Next ExitWarning::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (choices_.update(msg)) return tea::stay();
  if (!frame_.matches(Control::kContinue, msg)) return tea::stay();
  return tea::stay(choices_.selected() == 0 ? prevScreenCmd() : tea::quit());
}

std::string ExitWarning::view() const {
  return frame_.view("Are you sure you want to leave Tolvane Installation Manager (OTX)?\n\n" + choices_.view() +
                     "\nPress ENTER to proceed.");
}

}  // namespace otx::wizard
