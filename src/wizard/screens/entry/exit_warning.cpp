#include "wizard/screens/entry/exit_warning.h"

#include "ui/help.h"
#include "wizard/messages.h"
#include "wizard/toolkit/key_map.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

ExitWarning::ExitWarning() : choices_({"No, I want to stay", "Yes, I want to leave OTX"}) {}

tea::Cmd ExitWarning::init() { return tea::clearScreen(); }

// Only the list's keys and ENTER count: no help page, no key help toggle.
tea::Next ExitWarning::update(const tea::Msg& msg) {
  if (choices_.update(msg)) return tea::stay();
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (!key || !controlBinding(Control::kContinue).matches(*key)) return tea::stay();
  return tea::stay(choices_.selected() == 0 ? prevScreenCmd() : tea::quit());
}

std::string ExitWarning::view() const {
  ui::Help help;
  help.setShortSeparator("   ");
  const std::string footer =
      help.shortHelpView({controlBinding(Control::kUpDownNav), controlBinding(Control::kContinue)});
  return printWithLayout(getTitle("WARNING - Exit Tolvane Installation Manager", 0, 0),
                         "Are you sure you want to leave Tolvane Installation Manager (OTX)?\n\n" +
                             choices_.view() + "\nPress ENTER to proceed.",
                         footer);
}

}  // namespace otx::wizard
