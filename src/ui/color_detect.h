#pragma once
// Where the colour environment comes from when a program does not set it.

#include "ui/color.h"

namespace otx::ui {

// Colours off when the terminal wants none (NO_COLOR, TERM=dumb); 24-bit when
// COLORTERM says so, else the 256-colour palette; the background as the
// terminal reports it (dark when it does not answer).
ColorEnv detectColorEnv();

}  // namespace otx::ui
