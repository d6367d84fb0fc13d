#include "tea/terminal_renderer.h"

#include <gtest/gtest.h>

#include "support/vt_screen.h"

namespace otx::tea {
namespace {

// A renderer drawing into an in-memory terminal, keeping each frame's bytes.
struct Rig {
  Rig(int cols, int rows, bool alt)
      : screen(cols, rows), renderer([this](std::string_view b) {
          last.assign(b);
          screen.write(b);
        }, alt) {
    if (alt) screen.write("\x1b[?1049h");
    renderer.resize(cols, rows);
  }
  std::string draw(const std::string& view) {
    last.clear();
    renderer.render(view);
    return last;
  }
  testing::VtScreen screen;
  TerminalRenderer renderer;
  std::string last;
};

// What each frame must look like on screen, in both modes.
struct Frame {
  std::string view;
  std::string shown;
};

TEST(TerminalRenderer, ScreenShowsEachFrameInBothModes) {
  const std::vector<Frame> frames = {
      {"one\ntwo\nthree", "one\ntwo\nthree"},
      {"one\nTWO\nthree", "one\nTWO\nthree"},            // one line changed
      {"one\nTWO", "one\nTWO"},                          // shorter: old lines gone
      {"a\nb\nc\nd", "a\nb\nc\nd"},                      // longer again
      {"0123456789abcdef", "0123456789"},                // cut to the width
      {"0123456789", "0123456789"},                      // exactly the width: last cell kept
      {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87",
       "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad"},  // wide: 5 fit in 10
      {"\x1b[1;31mred text here!\x1b[0m\nplain", "red text h\nplain"},
      {"1\n2\n3\n4\n5\n6\n7", "3\n4\n5\n6\n7"},          // taller than 5 rows: the bottom shows
      {"", ""},
  };
  for (bool alt : {true, false}) {
    Rig rig(10, 5, alt);
    for (const auto& f : frames) {
      rig.draw(f.view);
      EXPECT_EQ(rig.screen.text(), f.shown) << (alt ? "full-screen" : "inline") << " view "
                                            << ::testing::PrintToString(f.view);
    }
  }
}

TEST(TerminalRenderer, WritesOnlyChangedLines) {
  for (bool alt : {true, false}) {
    Rig rig(40, 10, alt);
    rig.draw("header line\nvalue 1\nfooter line");
    const std::string out = rig.draw("header line\nvalue 2\nfooter line");
    EXPECT_NE(out.find("value 2"), std::string::npos);
    EXPECT_EQ(out.find("header"), std::string::npos) << (alt ? "full-screen" : "inline");
    EXPECT_EQ(out.find("footer"), std::string::npos);
    EXPECT_EQ(rig.screen.text(), "header line\nvalue 2\nfooter line");
  }
}

TEST(TerminalRenderer, CutStyledLineEndsItsStyle) {
  Rig rig(5, 3, true);
  rig.draw("\x1b[31mabcdefgh\nxy");
  EXPECT_EQ(rig.screen.text(), "abcde\nxy");
  EXPECT_FALSE(rig.screen.cell(0, 0).defaultFg);
  EXPECT_TRUE(rig.screen.cell(1, 0).defaultFg);  // the red did not leak into the next line
}

TEST(TerminalRenderer, ResizeRedrawsInPlaceWithoutClearing) {
  Rig rig(20, 5, true);
  rig.draw("left\nmiddle line\nright");
  rig.screen.resize(8, 5);
  rig.renderer.resize(8, 5);
  const std::string out = rig.draw("left\nmiddle line\nright");
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);  // no blank flash
  EXPECT_NE(out.find("left"), std::string::npos);     // every line drawn again
  EXPECT_EQ(rig.screen.text(), "left\nmiddle l\nright");
}

TEST(TerminalRenderer, ClearWipesTheScreenBeforeTheNextFrame) {
  for (bool alt : {true, false}) {
    Rig rig(20, 5, alt);
    rig.draw("first\nsecond");
    rig.screen.write(alt ? "\x1b[4;1Hstray" : "");  // something else drew on the screen
    rig.renderer.clear();
    rig.draw("first\nsecond");
    EXPECT_EQ(rig.screen.text(), "first\nsecond");
  }
}

TEST(TerminalRenderer, InlineFramesStayBelowEarlierOutputAndStopLeavesCursorBelow) {
  Rig rig(20, 6, false);
  rig.screen.write("$ prompt\r\n");
  rig.draw("frame a1\nframe a2");
  rig.draw("frame b1\nframe b2\nframe b3");
  rig.renderer.stop();
  EXPECT_EQ(rig.screen.text(), "$ prompt\nframe b1\nframe b2\nframe b3");
  EXPECT_EQ(rig.screen.cursorRow(), 4);
  EXPECT_EQ(rig.screen.cursorCol(), 0);
}

// tmux reflows on a resize: a shrink pushes the top lines into its
// scrollback, a grow pulls them back. The inline frame must come out once,
// whole, with no stale copy of its lines above it.
TEST(TerminalRenderer, InlineFrameSurvivesAShrinkAndGrowWithReflow) {
  Rig r(40, 10, false);
  r.screen.write("$ earlier output\r\n$ otx\r\n");
  const std::string menu = "Runner menu\n1 install\n2 upgrade\n3 quit\nchoose:";
  r.draw(menu);
  for (const auto& [cols, rows] : std::vector<std::pair<int, int>>{{40, 3}, {40, 10}, {30, 2}, {50, 12}}) {
    r.screen.resize(cols, rows);
    r.renderer.resize(cols, rows);
    r.draw(menu);
  }
  const std::string text = r.screen.text();
  auto count = [&](std::string_view s) {
    int n = 0;
    for (auto at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
  };
  for (const char* line : {"Runner menu", "1 install", "2 upgrade", "3 quit", "choose:"}) {
    EXPECT_EQ(count(line), 1) << line << " in\n" << text;
  }
  EXPECT_TRUE(text.ends_with(menu)) << text;
}

}  // namespace
}  // namespace otx::tea
