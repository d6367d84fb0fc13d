#include "wizard/screens/entry/exit_warning.h"

#include "wizard/messages.h"

namespace otx::wizard {

// Only the list's keys and ENTER count: no help page, no key help toggle, and
// nothing asked of the store.
ExitWarning::ExitWarning()
    : ChoiceScreen({
          .frame = {.title = "WARNING - Exit Tolvane Installation Manager",
                    .helpPage = "",
                    .keys = createKeyLine({{Control::kUpDownNav}, {Control::kContinue}}, "   ")},
          .rows = {"No, I want to stay", "Yes, I want to leave OTX"},
          .body =
              [](const std::string& list, int, const Values&) {
                return "Are you sure you want to leave Tolvane Installation Manager (OTX)?\n\n" + list +
                       "\nPress ENTER to proceed.";
              },
          .asksStore = false,
          .clearsOnInit = true,
          .choose = [](int row, const Values&) { return row == 0 ? prevScreenCmd() : tea::quit(); },
      }) {}

}  // namespace otx::wizard
