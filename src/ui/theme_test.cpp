#include "ui/theme.h"

#include <gtest/gtest.h>

namespace otx::ui {
namespace {

TEST(Color, ExposesItsValue) {
  EXPECT_EQ(Color::hex("#0a8BfF").rgb(), (Color::Rgb{0x0a, 0x8b, 0xff}));
  EXPECT_EQ(Color::hex("#abc").rgb(), (Color::Rgb{0xaa, 0xbb, 0xcc}));
  EXPECT_EQ(Color::ansi256(42).paletteIndex(), 42);
  EXPECT_FALSE(Color::ansi256(42).rgb());
  EXPECT_FALSE(Color().rgb());
  const Color both = Color::adaptive(Color::hex("#010203"), Color::ansi256(7));
  EXPECT_EQ(both.rgb(false), (Color::Rgb{1, 2, 3}));
  EXPECT_EQ(both.paletteIndex(true), 7);
}

TEST(Theme, ErrorsAreRedAndTheErrorStyleUsesIt) {
  const ColorEnv saved = colorEnv();
  setColorEnv({ColorProfile::kTrueColor, true});
  EXPECT_EQ(theme().colors.error.rgb(), (Color::Rgb{0xff, 0, 0}));
  EXPECT_EQ(theme().error.render("x"), "\x1b[38;2;255;0;0mx\x1b[0m");
  setColorEnv({ColorProfile::kNoColor, true});
  EXPECT_EQ(theme().error.render("x"), "x") << "NO_COLOR draws the same styles plain";
  setColorEnv(saved);
}

// On 16 colours a caution is yellow on either background, never the red of
// an error; 256-colour terminals keep its palette entries.
TEST(Theme, CautionsAreYellowOnSixteenColoursAndNeverAnErrorsRed) {
  const ColorEnv saved = colorEnv();
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    setColorEnv({ColorProfile::kAnsi16, dark});
    EXPECT_EQ(theme().caution.render("x"), "\x1b[33mx\x1b[0m");
    EXPECT_NE(theme().caution.render("x"), theme().error.render("x"));
    setColorEnv({ColorProfile::kAnsi256, dark});
    EXPECT_EQ(theme().caution.render("x"), dark ? "\x1b[38;5;214mx\x1b[0m" : "\x1b[38;5;130mx\x1b[0m");
  }
  // Only a chosen entry of the basic palette is taken; others are ignored.
  EXPECT_EQ(Color::ansi256(130).withBasic(16), Color::ansi256(130));
  setColorEnv(saved);
}

}  // namespace
}  // namespace otx::ui
