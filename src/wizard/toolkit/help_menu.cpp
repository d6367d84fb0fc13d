#include "wizard/toolkit/help_menu.h"

#include <algorithm>

#include "ui/text.h"

namespace otx::wizard {

ui::Help styleHelpMenu() {
  ui::Help help;
  // The key help is the screen's instructions: drawn in the terminal's own
  // foreground colour rather than the widget's greys.
  ui::HelpStyles styles = help.styles();
  styles.shortKey = styles.shortDesc = styles.shortSeparator = ui::Style();
  styles.fullKey = styles.fullDesc = styles.fullSeparator = ui::Style();
  help.setStyles(styles);
  help.setShortSeparator("  ");
  help.setFullSeparator("  ");
  help.setShowAll(true);
  // A narrow terminal gets a second row of keys rather than losing some.
  help.setWrap(true);
  return help;
}

std::string drawKeyHelp(ui::Help help, int height, const std::function<std::string(const ui::Help&)>& draw) {
  help.setWrap(true);
  std::string wrapped = draw(help);
  if (ui::blockHeight(wrapped) <= std::max(2, height / 4)) return wrapped;
  help.setWrap(false);
  return draw(help);
}

}  // namespace otx::wizard
