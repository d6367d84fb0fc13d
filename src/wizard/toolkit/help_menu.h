#pragma once
// The key help widget every wizard screen draws its footer with: keys and
// descriptions in the terminal's own colour, two blanks between entries and
// between columns, and the full form shown until the operator presses CTRL+K.
// Whether the full form shows is the toggled controls state, which screens
// save as "toggled_controls_state" so it carries from screen to screen.

#include "ui/help.h"

namespace otx::wizard {

ui::Help styleHelpMenu();

}  // namespace otx::wizard
