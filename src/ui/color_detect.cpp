/*
 * Builds the colour environment from the terminal when no program sets it. The depth comes from
 * TERM and COLORTERM, and the background is read through the tea layer.
 */
#include "ui/color_detect.h"

#include "platform/env.h"
#include "tea/terminal_colors.h"

namespace otx::ui {

ColorProfile colorProfileFor(std::string_view term, std::string_view colorTerm) {
  // COLORTERM is checked first, so "xterm" with "truecolor" is 24-bit.
  if (colorTerm == "truecolor" || colorTerm == "24bit" || term.ends_with("-direct")) {
    return ColorProfile::kTrueColor;
  }
  if (term.find("256color") != std::string_view::npos) return ColorProfile::kAnsi256;
  return ColorProfile::kAnsi16;
}

ColorEnv detectColorEnv() {
  ColorEnv env;
  // When colour is off, the function returns before hasDarkBackground, so such terminals are never
  // queried.
  if (!tea::colorEnabled()) {
    env.profile = ColorProfile::kNoColor;
    return env;  // no colour query on a terminal that wants no colour
  }
  env.profile = colorProfileFor(platform::getEnv("TERM").value_or(""), platform::getEnv("COLORTERM").value_or(""));
  env.darkBackground = tea::hasDarkBackground();
  return env;
}

}  // namespace otx::ui
