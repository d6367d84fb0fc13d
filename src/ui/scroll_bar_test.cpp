/*
 * Checks the scroll bar in two ways: the thumb arithmetic against a table of cases, and the drawn
 * bar beside a real viewport, with escape codes stripped before comparing.
 */
#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include "ui/text.h"

namespace otx::ui {
namespace {

TEST(ScrollBar, ThumbSizeAndPosition) {
  struct Case {
    const char* name;
    int rows, visible, total, offset;
    ScrollThumb want;
  };
  // Each case gives rows, visible, total and offset. For example, 10 of 40 lines in 10 rows want a
  // 2-row thumb, and at offset 30 (the furthest scroll) it starts at row 8 so it touches the
  // bottom.
  const Case cases[] = {
      {"top of 40 lines in 10 rows", 10, 10, 40, 0, {0, 2}},
      {"bottom touches the last row", 10, 10, 40, 30, {8, 2}},
      {"half way", 10, 10, 40, 15, {4, 2}},
      {"a tiny share still shows one row", 5, 5, 1000, 0, {0, 1}},
      {"one line hidden, scrolled down to it", 10, 10, 11, 1, {1, 9}},
      {"everything fits: no thumb", 10, 10, 10, 0, {0, 0}},
      {"offset past the end stays at the bottom", 10, 5, 20, 99, {8, 2}},
  };
  for (const auto& c : cases) {
    const ScrollThumb got = scrollThumb(c.rows, c.visible, c.total, c.offset);
    EXPECT_EQ(got.start, c.want.start) << c.name;
    EXPECT_EQ(got.length, c.want.length) << c.name;
  }
}

// Builds "1\n2\n…\nn" with no trailing line break, so the content is exactly n lines.
std::string numbered(int n) {
  std::string out;
  for (int k = 1; k <= n; ++k) out += (k > 1 ? "\n" : "") + std::to_string(k);
  return out;
}

// Four lines fill the four-row view, so no bar is added. Eight lines leave four hidden, so the
// thumb is two rows, at the bottom or the top.
TEST(ScrollBar, DrawnBesideTheViewOnlyWhenTextIsHidden) {
  Viewport vp(3, 4);
  vp.setContent(numbered(4));
  EXPECT_EQ(addScrollBar(vp), vp.view());

  vp.setContent(numbered(8));
  vp.gotoBottom();
  EXPECT_EQ(stripAnsi(addScrollBar(vp)), "5  ░\n6  ░\n7  █\n8  █");
  vp.gotoTop();
  EXPECT_EQ(stripAnsi(addScrollBar(vp)), "1  █\n2  █\n3  ░\n4  ░");
}

}  // namespace
}  // namespace otx::ui
