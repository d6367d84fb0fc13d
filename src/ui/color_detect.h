#pragma once
// Where the colour environment comes from when a program does not set it.

#include <string_view>

#include "ui/color.h"

namespace otx::ui {

// Colours off when the terminal wants none (NO_COLOR, TERM=dumb); the depth
// from COLORTERM and TERM (colorProfileFor); the background as the terminal
// reports it (dark when it does not answer).
ColorEnv detectColorEnv();

// 24-bit when COLORTERM is "truecolor" or "24bit" (or TERM ends in
// "-direct"), the 256-colour palette when TERM names it ("...256color"),
// else the 16 basic colours (linux, vt100, xterm, screen, unknown).
ColorProfile colorProfileFor(std::string_view term, std::string_view colorTerm);

}  // namespace otx::ui
