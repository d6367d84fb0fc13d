/*
 * Implements the chrome shared by wizard screens. The constructor sizes the key help to the
 * current terminal. update() takes the help-page, help and toggle keys and follows window widths,
 * and view() draws either the help page or the laid-out screen.
 */
#include "wizard/toolkit/screen_chrome.h"

#include "wizard/toolkit/help_menu.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/markdown_view.h"

namespace otx::wizard {

ScreenChrome::ScreenChrome(std::string screenTitle, std::string page, KeyMap keyMap)
    : title(std::move(screenTitle)), helpPage(std::move(page)), keys(std::move(keyMap)), help(styleHelpMenu()) {
  // Until a WindowSizeMsg arrives, the key help wraps at the width noted or probed when the screen
  // is built.
  help.setWidth(terminalWidth());
}

bool ScreenChrome::update(const tea::Msg& msg) {
  if (const auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    help.setWidth(size->width);
    // The message is not taken, so the screen also sees the size.
    return false;
  }
  const auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (key == nullptr) return false;
  // This is checked before the help key, so while the page shows, even CTRL+H closes it instead of
  // opening it again. The key reaches nothing else.
  if (helpDisplayed) {
    helpDisplayed = false;
    return true;
  }
  if (keys.matchesHelp(*key)) {
    helpDisplayed = true;
    return true;
  }
  if (keys.matchesToggle(*key)) {
    help.setShowAll(!help.showAll());
    return true;
  }
  return false;
}

std::string ScreenChrome::view(std::string_view body) const {
  // The help page gets the same title and progress as the screen.
  if (helpDisplayed) return helpPageView(title, helpPage, step, total);
  return printWithLayout(getTitle(title, step, total), body, help.view(keys));
}

}  // namespace otx::wizard
