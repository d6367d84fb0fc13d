/*
 * Table-driven tests of Style. They cover border sides, sizing, alignment, margins, limits, wide
 * characters, the SGR sequence a style opens with in each colour environment, per-line styling,
 * border-only colour, inheritance and frame sizes. The fixture pins a true-colour environment with
 * the dark flag set and restores the earlier one afterwards, so colour expectations do not depend
 * on the terminal running the tests. Each case's name is streamed into its failure message.
 */
#include "ui/style.h"

#include <gtest/gtest.h>

#include "ui/text.h"

namespace otx::ui {
namespace {

// Styles render for the process-wide colour environment; each test sets the
// one it expects and puts the previous one back.
class StyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = colorEnv();
    setColorEnv({ColorProfile::kTrueColor, true});
  }
  void TearDown() override { setColorEnv(saved_); }

 private:
  ColorEnv saved_;
};

TEST_F(StyleTest, BordersPerSide) {
  struct Case {
    const char* name;
    Style style;
    std::string want;
  };
  // The flags after the border are top, right, bottom, left. A corner appears only where both of
  // its sides are on. padding(0, 1) widens the 3-cell block to 5 inside the border.
  const Case cases[] = {
      {"normal, all sides", Style().border(normalBorder()), "┌───┐\n│ab │\n│cde│\n└───┘"},
      {"rounded, all sides", Style().border(roundedBorder()), "╭───╮\n│ab │\n│cde│\n╰───╯"},
      {"top and bottom", Style().border(roundedBorder(), true, false, true, false),
       "───\nab \ncde\n───"},
      {"left only", Style().border(normalBorder(), false, false, false, true), "│ab \n│cde"},
      {"all but right", Style().border(normalBorder()).borderRight(false),
       "┌───\n│ab \n│cde\n└───"},
      {"with padding", Style().border(normalBorder()).padding(0, 1),
       "┌─────┐\n│ ab  │\n│ cde │\n└─────┘"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.style.render("ab\ncde"), c.want) << c.name;
  }
}

TEST_F(StyleTest, WidthPaddingAlignmentAndMargin) {
  struct Case {
    const char* name;
    Style style;
    std::string text;
    std::string want;
  };
  // Width includes padding: width(8) with paddingLeft(2) leaves 6 cells for text, so "aaa bbb"
  // wraps into two lines. maxWidth cuts the bordered block to 3 cells, and a tab becomes four
  // blanks.
  const Case cases[] = {
      {"width wraps the text", Style().width(5), "hello world", "hello\nworld"},
      {"width counts padding", Style().width(8).paddingLeft(2), "aaa bbb", "  aaa   \n  bbb   "},
      {"left", Style().width(6), "ab", "ab    "},
      {"center", Style().width(6).align(Align::kCenter), "ab", "  ab  "},
      {"right", Style().width(6).align(Align::kRight), "ab\nabcd", "    ab\n  abcd"},
      {"padding all sides", Style().padding(1, 2), "x", "     \n  x  \n     "},
      {"height pads below", Style().height(3), "x", "x\n \n "},
      {"height aligned bottom", Style().height(3).alignVertical(Pos::kBottom), "x", " \n \nx"},
      {"margin", Style().margin(1, 2).border(normalBorder()), "x",
       "       \n  ┌─┐  \n  │x│  \n  └─┘  \n       "},
      {"max width cuts the block", Style().border(normalBorder()).maxWidth(3), "abcd",
       "┌──\n│ab\n└──"},
      {"max height cuts lines", Style().maxHeight(2), "a\nb\nc", "a\nb"},
      {"tabs expand", Style(), "a\tb", "a    b"},
      {"inline drops line breaks", Style().inlined(), "a\nb", "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.style.render(c.text), c.want) << c.name;
  }
}

TEST_F(StyleTest, WideCharactersMeasuredInCells) {
  // Each wide character takes two cells, so the border is four cells wide and "ab" gets two
  // trailing blanks.
  const std::string out = Style().border(normalBorder()).render("日本\nab");
  EXPECT_EQ(out, "┌────┐\n│日本│\n│ab  │\n└────┘");
}

TEST_F(StyleTest, ColoursAndAttributesBecomeSgr) {
  struct Case {
    const char* name;
    Style style;
    ColorEnv env;
    std::string want;
  };
  // Adaptive colours take their second argument when the dark flag is set and their first
  // otherwise.
  const ColorEnv trueDark{ColorProfile::kTrueColor, true};
  const ColorEnv trueLight{ColorProfile::kTrueColor, false};
  const ColorEnv palette{ColorProfile::kAnsi256, true};
  const ColorEnv none{ColorProfile::kNoColor, true};
  const Color adaptive = Color::adaptive(Color::hex("#000000"), Color::hex("#FFFFFF"));
  // Attributes come out in code order whatever the call order, and before any colour; foreground
  // and background share one sequence. Without colour support only attributes remain, and a
  // five-digit hex adds nothing.
  const Case cases[] = {
      {"hex", Style().foreground(Color::hex("#FF0000")), trueDark, "\x1b[38;2;255;0;0m"},
      {"short hex", Style().foreground(Color::hex("#f00")), trueDark, "\x1b[38;2;255;0;0m"},
      {"hex on a 256-colour terminal", Style().foreground(Color::hex("#FF0000")), palette,
       "\x1b[38;5;196m"},
      {"grey on a 256-colour terminal", Style().foreground(Color::hex("#808080")), palette,
       "\x1b[38;5;244m"},
      {"palette", Style().foreground(Color::ansi256(62)).background(Color::parse("236")), trueDark,
       "\x1b[38;5;62;48;5;236m"},
      {"adaptive on dark", Style().foreground(adaptive), trueDark, "\x1b[38;2;255;255;255m"},
      {"adaptive on light", Style().foreground(adaptive), trueLight, "\x1b[38;2;0;0;0m"},
      {"attributes", Style().bold().italic().underline().faint().strikethrough(), trueDark,
       "\x1b[1;2;3;4;9m"},
      {"no colour keeps attributes", Style().bold().foreground(Color::hex("#FF0000")), none,
       "\x1b[1m"},
      {"attribute turned off", Style().bold().bold(false), trueDark, ""},
      {"invalid hex is no colour", Style().foreground(Color::hex("#12345")), trueDark, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.style.sgr(c.env), c.want) << c.name;
  }
}

TEST_F(StyleTest, StylingAppliedPerLineAndReopenedAfterInnerReset) {
  const Style red = Style().foreground(Color::hex("#FF0000"));
  const std::string open = "\x1b[38;2;255;0;0m";
  // Each line opens the style and ends with a reset, so it can be drawn alone.
  EXPECT_EQ(red.render("a\nb"), open + "a\x1b[0m\n" + open + "b\x1b[0m");
  // A nested style ends with a reset; the outer colour comes back after it.
  const std::string inner = Style().bold().render("B");
  // Without reopening after the inner reset, "c" would be drawn unstyled.
  EXPECT_EQ(red.render("a" + inner + "c"), open + "a\x1b[1mB\x1b[0m" + open + "c\x1b[0m");
}

TEST_F(StyleTest, BorderForegroundColoursOnlyTheBorder) {
  const std::string out =
      Style().border(roundedBorder()).borderForeground(Color::ansi256(62)).render("x");
  // Each border glyph gets its own colour sequence and reset; the content gets none.
  EXPECT_EQ(out,
            "\x1b[38;5;62m╭\x1b[0m\x1b[38;5;62m─\x1b[0m\x1b[38;5;62m╮\x1b[0m\n"
            "\x1b[38;5;62m│\x1b[0mx\x1b[38;5;62m│\x1b[0m\n"
            "\x1b[38;5;62m╰\x1b[0m\x1b[38;5;62m─\x1b[0m\x1b[38;5;62m╯\x1b[0m");
  EXPECT_EQ(stripAnsi(out), "╭─╮\n│x│\n╰─╯");
}

TEST_F(StyleTest, InheritFillsOnlyUnsetAttributes) {
  const Style parent = Style().bold().foreground(Color::ansi256(1)).underline();
  const Style child = Style().foreground(Color::ansi256(2)).underline(false).inherit(parent);
  // Bold comes from the parent because the child never set it; the child's colour and its explicit
  // underline(false) win.
  EXPECT_EQ(child.sgr(), "\x1b[1;38;5;2m");
}

TEST_F(StyleTest, FrameSizes) {
  const Style s = Style().border(roundedBorder()).paddingRight(2).margin(0, 1);
  // The count is two border columns, two padding cells and one margin cell on each side; margin(0,
  // 1) adds no rows. With only the top and left sides on, one column counts.
  EXPECT_EQ(s.horizontalFrameSize(), 2 + 2 + 2);
  EXPECT_EQ(s.verticalFrameSize(), 2);
  EXPECT_EQ(Style().border(normalBorder(), true, false, false, true).horizontalFrameSize(), 1);
}

}  // namespace
}  // namespace otx::ui
