/*
 * Tests for Viewport: offset limits, padding of short text, re-clamping after new content or a new
 * size, the room the frame takes, and keys sent through a headless harness. Most checks use
 * numbered text whose line count is known.
 */
#include "ui/viewport.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless.h"
#include "ui/text.h"

namespace otx::ui {
namespace {

std::string numbered(int n) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    if (k > 1) out.push_back('\n');
    out += "line " + std::to_string(k);
  }
  return out;
}

// A plain key press; paste is false, so update may act on it.
tea::Msg key(const char* name) { return tea::KeyMsg{name, false}; }

// 10 lines in 4 rows give a maximum offset of 6. The steps run one after another on the same
// viewport: the first pgdown goes from 1 to 5, the second is clamped from 9 to 6.
TEST(Viewport, ScrollingStaysWithinTheText) {
  Viewport vp(10, 4);
  vp.setContent(numbered(10));
  EXPECT_EQ(vp.totalLineCount(), 10);
  EXPECT_EQ(vp.visibleLineCount(), 4);
  EXPECT_TRUE(vp.atTop());

  struct Step {
    const char* key;
    int offset;
  };
  const Step steps[] = {
      {"up", 0},      // already at the top
      {"down", 1},    {"pgdown", 5}, {"pgdown", 6},  // last page: lines 7..10
      {"down", 6},    // already at the bottom
      {"pgup", 2},    {"pgup", 0},   {"x", 0},       // other keys do nothing
  };
  for (const auto& s : steps) {
    vp.update(key(s.key));
    EXPECT_EQ(vp.yOffset(), s.offset) << "after " << s.key;
  }
  vp.gotoBottom();
  EXPECT_TRUE(vp.atBottom());
  EXPECT_EQ(vp.yOffset(), 6);
  EXPECT_EQ(stripAnsi(vp.view()), "line 7    \nline 8    \nline 9    \nline 10   ");
  vp.setYOffset(-3);
  EXPECT_EQ(vp.yOffset(), 0);
  vp.setYOffset(100);
  EXPECT_EQ(vp.yOffset(), 6);
}

// There is no style, so view is compared raw. The third row is all blank, and every scroll is
// clamped to 0.
TEST(Viewport, ShorterTextIsPaddedAndNeverScrolls) {
  Viewport vp(6, 3);
  vp.setContent("a\nbb");
  vp.lineDown(5);
  vp.pageDown();
  EXPECT_EQ(vp.yOffset(), 0);
  EXPECT_TRUE(vp.atBottom());
  EXPECT_EQ(vp.visibleLineCount(), 2);
  EXPECT_DOUBLE_EQ(vp.scrollPercent(), 1.0);
  EXPECT_EQ(vp.view(), "a     \nbb    \n      ");
}

// 10 lines in 3 rows give a maximum offset of 7. With 5 lines the maximum is 2, so the offset
// drops to 2.
TEST(Viewport, NewContentOrSizeClampsTheOffset) {
  Viewport vp(10, 3);
  vp.setContent(numbered(10));
  vp.gotoBottom();
  EXPECT_EQ(vp.yOffset(), 7);
  vp.setContent(numbered(5));  // offset 7 is past the new end
  EXPECT_EQ(vp.yOffset(), 2);
  EXPECT_EQ(vp.visibleLineCount(), 3);
  vp.setHeight(10);  // everything fits now
  EXPECT_EQ(vp.yOffset(), 0);
  EXPECT_EQ(vp.visibleLineCount(), 5);
}

TEST(Viewport, FrameTakesRoomFromTheText) {
  Viewport vp(9, 5);  // border 2 + right padding 2: 5 cells by 3 lines of text
  vp.setStyle(Style().border(roundedBorder()).paddingRight(2));
  vp.setContent("abcdefgh\n日本語\nc\nd\ne");
  EXPECT_EQ(vp.contentWidth(), 5);
  EXPECT_EQ(vp.contentHeight(), 3);
  // "abcdefgh" is cut to 5 cells. The three wide characters need 6 cells, so only two fit, plus
  // one padding space. The frame is 9 wide: 2 border cells, 5 of text and 2 of padding.
  EXPECT_EQ(stripAnsi(vp.view()),
            "╭───────╮\n"
            "│abcde  │\n"
            "│日本   │\n"
            "│c      │\n"
            "╰───────╯");
  vp.pageDown();
  EXPECT_EQ(vp.yOffset(), 2);  // 5 lines, 3 shown
}

TEST(Viewport, KeysAreConfigurableAndPastesIgnored) {
  testing::Headless<Viewport> h{Viewport(5, 2)};
  h.model().setContent(numbered(6));
  h.key("down");
  EXPECT_EQ(h.model().yOffset(), 1);
  h.paste("down");
  EXPECT_EQ(h.model().yOffset(), 1);
  h.model().keys().lineDown.setKeys({"j"});
  h.key("down").key("j");
  EXPECT_EQ(h.model().yOffset(), 2);
  EXPECT_EQ(h.view(), "line \nline ");
}

}  // namespace
}  // namespace otx::ui
