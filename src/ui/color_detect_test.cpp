/*
 * Checks the depth rules of colorProfileFor against a table of TERM and COLORTERM pairs. Also
 * checks that a 16-colour environment maps 24-bit and palette colours to the nearest basic SGR
 * code, in both the foreground and background ranges.
 */
#include "ui/color_detect.h"

#include <gtest/gtest.h>

namespace otx::ui {
namespace {

TEST(ColorDetect, DepthComesFromTermAndColorTerm) {
  struct Case {
    const char* term;
    const char* colorTerm;
    ColorProfile profile;
  };
  const Case cases[] = {
      {"xterm-256color", "", ColorProfile::kAnsi256}, {"screen-256color", "", ColorProfile::kAnsi256},
      {"xterm", "", ColorProfile::kAnsi16},           {"linux", "", ColorProfile::kAnsi16},
      {"vt100", "", ColorProfile::kAnsi16},           {"", "", ColorProfile::kAnsi16},
      {"xterm", "truecolor", ColorProfile::kTrueColor}, {"xterm-256color", "24bit", ColorProfile::kTrueColor},
      {"xterm-direct", "", ColorProfile::kTrueColor},
  };
  for (const auto& c : cases) {
    // The streamed pair names the failing case in the message.
    EXPECT_EQ(colorProfileFor(c.term, c.colorTerm), c.profile) << c.term << " / " << c.colorTerm;
  }
}

TEST(ColorDetect, SixteenColourTerminalsGetTheNearestBasicColour) {
  const ColorEnv basic{ColorProfile::kAnsi16, true};
  auto sgr = [&](const Color& c, bool background) {
    std::string out;
    c.appendSgr(out, background, basic);
    return out;
  };
  // Pure red equals basic entry 9, giving 91, and 101 as a background.
  EXPECT_EQ(sgr(Color::hex("#FF0000"), false), "91");
  EXPECT_EQ(sgr(Color::hex("#FF0000"), true), "101");
  EXPECT_EQ(sgr(Color::hex("#7D6BF0"), false), "94");  // the bar's purple: bright blue
  EXPECT_EQ(sgr(Color::ansi256(1), false), "31");
  EXPECT_EQ(sgr(Color::ansi256(244), false), "90");  // a middle grey
}

}  // namespace
}  // namespace otx::ui
