/*
 * Drives MenuModel headlessly with key names and checks three things: the rendered text, cursor
 * movement, and the choice recorded when the program quits. Each case builds a fresh menu, so no
 * state carries over between key sequences.
 */
#include <gtest/gtest.h>

#include "cli/sarvik_menu.h"
#include "support/headless.h"
#include "ui/text.h"

namespace otx::cli {
namespace {

using otx::testing::Headless;

TEST(SarvikMenuTest, ShowsThreeRowsWithTheFirstSelectedAndItsKeys) {
  Headless<MenuModel> menu{MenuModel{}};
  // The expected text is the inline page: the title, a rule as wide as the title, the rows with ">
  // " on the cursor, then the short help joined by two spaces.
  EXPECT_EQ(ui::stripAnsi(menu.view()),
            "Please install Sarvik to continue\n"
            "_________________________________\n\n"
            "> Open a browser to download Sarvik\n"
            "  Download and install Sarvik\n"
            "  Exit\n\n"
            "↑/k up  ↓/j down  enter choose  q quit\n");
  // Once a 20-column window size arrives, every rendered line must fit within it.
  menu.send(tea::WindowSizeMsg{20, 5});
  EXPECT_LE(ui::blockWidth(menu.view()), 20);
}

TEST(SarvikMenuTest, KeysMoveTheCursorAndWrapAround) {
  struct Case {
    std::vector<std::string> keys;
    int cursor;
  };
  // Movement wraps both ways: up from row 0 lands on row 2, and three downs come back to 0.
  // Unbound keys such as x and left leave the cursor alone and never quit.
  const std::vector<Case> cases = {
      {{"up"}, 2},  {{"k"}, 2},         {{"down"}, 1},           {{"j", "j"}, 2},
      {{"down", "down", "down"}, 0},    {{"up", "down"}, 0},     {{"x", "left"}, 0},
  };
  for (const auto& c : cases) {
    Headless<MenuModel> menu{MenuModel{}};
    for (const auto& k : c.keys) menu.key(k);
    EXPECT_EQ(menu.model().cursor(), c.cursor) << ::testing::PrintToString(c.keys);
    EXPECT_FALSE(menu.quitRequested());
  }
  Headless<MenuModel> menu{MenuModel{}};
  menu.key("up");
  // Checks that the wrapped cursor is drawn on the Exit row, not only reported by cursor().
  EXPECT_NE(menu.view().find("> Exit\n"), std::string::npos);
}

TEST(SarvikMenuTest, EnterChoosesTheRowAndQuitKeysChooseNothing) {
  struct Case {
    std::vector<std::string> keys;
    MenuChoice chosen;
  };
  // Enter on the Exit row records kExit, which differs from q and ctrl+c; those quit with kNone
  // even after the cursor has moved.
  const std::vector<Case> cases = {
      {{"enter"}, MenuChoice::kBrowser}, {{"down", "enter"}, MenuChoice::kDownload},
      {{"up", "enter"}, MenuChoice::kExit}, {{"q"}, MenuChoice::kNone}, {{"down", "ctrl+c"}, MenuChoice::kNone},
  };
  for (const auto& c : cases) {
    Headless<MenuModel> menu{MenuModel{}};
    for (const auto& k : c.keys) menu.key(k);
    EXPECT_TRUE(menu.quitRequested()) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(menu.model().chosen(), c.chosen) << ::testing::PrintToString(c.keys);
  }
}

}  // namespace
}  // namespace otx::cli
