/*
 * Checks parsing of terminal colour answers, the dark-or-light luminance test, and that
 * setTerminalColors overrides detection of the background.
 */
#include "tea/terminal_colors.h"

#include <gtest/gtest.h>

namespace otx::tea {
namespace {

TEST(TerminalColors, ParsesTheAnswerFormsTerminalsUse) {
  struct Case {
    std::string_view text;
    std::optional<Rgb> rgb;
  };
  // Each entry pairs an answer with the expected colour. Four hex digits keep their high byte
  // (1e1e gives 30), and one digit is repeated (8 gives 136). A wrong channel count, a non-hex
  // digit, five digits or an empty string give nothing.
  const Case cases[] = {
      {"rgb:ffff/ffff/ffff", Rgb{255, 255, 255}},
      {"rgb:0000/0000/0000", Rgb{0, 0, 0}},
      {"rgb:1e1e/2020/3030", Rgb{30, 32, 48}},
      {"rgb:ff/80/00", Rgb{255, 128, 0}},
      {"rgb:f/8/0", Rgb{255, 136, 0}},
      {"rgba:ffff/0000/0000/ffff", Rgb{255, 0, 0}},
      {"#fdf6e3", Rgb{253, 246, 227}},
      {"rgb:ffff/ffff", std::nullopt},
      {"rgb:zzzz/0000/0000", std::nullopt},
      {"rgb:12345/0/0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseColorAnswer(c.text), c.rgb) << c.text;
}

TEST(TerminalColors, DarkOrLightByLuminance) {
  EXPECT_TRUE(isDark({0, 0, 0}));
  EXPECT_TRUE(isDark({40, 42, 54}));     // a dark theme
  // Pure blue and pure green get opposite results, so the test weights green far above blue rather
  // than averaging the channels.
  EXPECT_TRUE(isDark({0, 0, 255}));      // saturated blue is dark
  EXPECT_FALSE(isDark({253, 246, 227})); // a light theme
  EXPECT_FALSE(isDark({0, 255, 0}));     // bright green is light
}

TEST(TerminalColors, SetColorsOverrideDetection) {
  setTerminalColors(Rgb{250, 250, 250}, Rgb{0, 0, 0});
  EXPECT_FALSE(hasDarkBackground());
  // Both set to unknown, so the expected dark result comes from the unknown-counts-as-dark rule.
  setTerminalColors(std::nullopt, std::nullopt);
  EXPECT_TRUE(hasDarkBackground());  // unknown counts as dark
}

}  // namespace
}  // namespace otx::tea
