/*
 * Tests the screen layout helpers against a terminal size that each test notes itself, so results
 * do not depend on the terminal the tests run in. The cases cover the title line with its
 * right-aligned progress, a page filling the noted height and cutting a tall body, the size
 * fallback, the mode titles and the error style.
 */
#include "wizard/toolkit/layout.h"

#include <gtest/gtest.h>

#include "ui/text.h"

namespace otx::wizard {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  // Noting 0 by 0 clears the noted size, so later tests fall back to the real terminal or the
  // default again.
  void TearDown() override { noteTerminalSize(0, 0); }
};

TEST_F(LayoutTest, TitleWithProgressAtTheRightEdge) {
  noteTerminalSize(40, 10);
  struct Case {
    const char* name;
    std::string title;
    int step, total;
    std::string want;
  };
  // At width 40, "Install - Version" (17) plus 10 blanks plus "Progress: 35%" (13) makes 40, with
  // 6/17 = 0.353 rounded to 35. 1/8 = 0.125 rounds up to 13. A 38-character title plus one blank
  // plus "Progress: 100%" gives 54 columns, wider than the terminal.
  const Case cases[] = {
      {"6 of 17 is 35%", "Install - Version", 6, 17, "Install - Version          Progress: 35%"},
      {"rounded half up", "T", 1, 8, "T" + std::string(26, ' ') + "Progress: 13%"},
      {"no steps: no progress, padded to the width", "Install - Version", 0, 0,
       "Install - Version" + std::string(23, ' ')},
      {"negative step: no progress", "T", -2, 5, "T" + std::string(39, ' ')},
      {"interrupted", "T", -1, 5, "T                  Progress: Interrupted"},
      {"interrupted total", "T", 3, -1, "T                  Progress: Interrupted"},
      {"long title keeps one blank", std::string(38, 'x'), 1, 1, std::string(38, 'x') + " Progress: 100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(getTitle(c.title, c.step, c.total), c.want) << c.name;
}

TEST_F(LayoutTest, PageFillsTheNotedTerminal) {
  noteTerminalSize(20, 8);
  const std::string out = ui::stripAnsi(printWithLayout("Title", "body", "keys"));
  // Height 8 holds the title, the rule, a blank line, the body, three blank lines and then the
  // footer on the last line. Without a title, the body line, six blanks and the footer make the 8
  // lines.
  EXPECT_EQ(out, "Title\n" + std::string(20, '_') + "\n\nbody\n\n\n\nkeys");
  EXPECT_EQ(ui::stripAnsi(printWithLayout("", "body", "keys")), "body\n\n\n\n\n\n\nkeys")
      << "an empty title adds no rule";

  noteTerminalSize(20, 6);
  const std::string tall = ui::stripAnsi(printWithLayout("T", "1\n2\n3\n4\n5", "keys"));
  EXPECT_EQ(tall, "T\n" + std::string(20, '_') + "\n\n1\n2\nkeys") << "a tall body is cut, the keys stay";
}

TEST_F(LayoutTest, SizeFallsBackWhenUnknown) {
  noteTerminalSize(0, 0);
  // Tests run without a terminal on standard output, or with one of any size.
  EXPECT_GT(terminalWidth(), 0);
  EXPECT_GT(terminalHeight(), 0);
  noteTerminalSize(250, 80);
  EXPECT_EQ(terminalWidth(), 250);
  EXPECT_EQ(terminalHeight(), 80);
}

TEST_F(LayoutTest, ModeTitlesAndErrorStyle) {
  EXPECT_EQ(modeTitle("install"), "Install");
  EXPECT_EQ(modeTitle("upgrade"), "Upgrade");
  EXPECT_EQ(modeTitle("other"), "other");
  EXPECT_EQ(ui::stripAnsi(errorStyle("- Invalid hostname")), "- Invalid hostname");
}

}  // namespace
}  // namespace otx::wizard
