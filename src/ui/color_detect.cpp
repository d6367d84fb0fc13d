#include "ui/color_detect.h"

#include "platform/env.h"
#include "tea/terminal_colors.h"

namespace otx::ui {

ColorEnv detectColorEnv() {
  ColorEnv env;
  if (!tea::colorEnabled()) {
    env.profile = ColorProfile::kNoColor;
    return env;  // no colour query on a terminal that wants no colour
  }
  const auto colorTerm = platform::getEnv("COLORTERM");
  env.profile = colorTerm && (*colorTerm == "truecolor" || *colorTerm == "24bit")
                    ? ColorProfile::kTrueColor
                    : ColorProfile::kAnsi256;
  env.darkBackground = tea::hasDarkBackground();
  return env;
}

}  // namespace otx::ui
