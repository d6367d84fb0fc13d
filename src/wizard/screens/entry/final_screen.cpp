#include "wizard/screens/entry/final_screen.h"

#include <utility>

#include "base/terminal_text.h"
#include "platform/env.h"
#include "runner/plan_action.h"
#include "wizard/messages.h"

namespace otx::wizard {

// CTRL+E is not in the key help (the text says to press it) but leaves.
FinalScreen::FinalScreen(std::string titleText)
    : frame_({.title = std::move(titleText), .helpPage = "", .keys = createKeyLine({{Control::kBack}}).withHidden({Control::kExit})}) {
  frame_.setFigures(1, 1);
}

tea::Next FinalScreen::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (frame_.matches(Control::kExit, msg)) return tea::stay(tea::quit());
  if (frame_.matches(Control::kBack, msg)) return tea::stay(prevScreenCmd());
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
  return frame_.view(body);
}

}  // namespace otx::wizard
