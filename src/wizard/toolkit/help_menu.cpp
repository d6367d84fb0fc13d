#include "wizard/toolkit/help_menu.h"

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
  return help;
}

}  // namespace otx::wizard
