#include "wizard/screens/entry/final_screen.h"

#include <utility>

#include "base/terminal_text.h"
#include "platform/env.h"
#include "runner/plan_action.h"
#include "ui/help.h"
#include "wizard/messages.h"
#include "wizard/toolkit/key_map.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

FinalScreen::FinalScreen(std::string titleText) : titleText_(std::move(titleText)) {}

tea::Next FinalScreen::update(const tea::Msg& msg) {
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (!key) return tea::stay();
  if (controlBinding(Control::kExit).matches(*key)) return tea::stay(tea::quit());
  if (controlBinding(Control::kBack).matches(*key)) return tea::stay(prevScreenCmd());
  return tea::stay();
}

std::string FinalScreen::view() const {
  // The same product page setting as the command line's closing message.
  const std::string body =
      "Your Quarion (QX) cluster is ready. Thank you for choosing Tolvane.\n\n"
      "Make the most of it with our companion products: Quarion Insight turns the state of your "
      "managed nodes into reports and dashboards, and Quarion Guard watches your nodes for drift and "
      "policy changes between runs. Find out more on the Quarion product page: " +
      oneLineForTerminal(
          platform::getEnv("OTX_PRODUCT_PAGE_URL").value_or(std::string(runner::kDefaultProductPage))) +
      "\n\nPress CTRL+E to exit\n\n";
  return printWithLayout(getTitle(titleText_, 1, 1), body,
                         ui::Help().shortHelpView({controlBinding(Control::kBack)}));
}

}  // namespace otx::wizard
