/*
 * Tests drive a TextArea through the Headless harness with keys, typed text and pastes, then check
 * its value, cursor line and column, and drawn rows. focusedArea gives every case a focused area
 * with a one-cell ">" prompt, so a row reads as prompt plus text, and rowsOf trims the blanks that
 * pad each row to the width. The cases cover line breaks, rebinding, movement across lines,
 * joining lines, wrapping with scrolling, the limit, the placeholder, blur, and clusters that span
 * key presses.
 */
#include "ui/text_area.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/text.h"

namespace otx::ui {
namespace {

using otx::testing::Headless;

Headless<TextArea> focusedArea(int width = 20, int height = 4) {
  TextArea area;
  area.setPrompt(">");
  area.setWidth(width);
  area.setHeight(height);
  Headless<TextArea> h{area};
  // The command focus returns is run through the harness; a blurred area ignores keys, as the
  // placeholder test shows.
  h.run(h.model().focus());
  return h;
}

std::vector<std::string> rowsOf(const std::string& view) {
  std::vector<std::string> out;
  for (auto l : splitLines(view)) {
    std::string s(l);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}

TEST(TextArea, EnterStartsANewLineAndTheViewShowsEveryRowWithThePrompt) {
  auto h = focusedArea();
  h.type("a.example.com").key("enter").type("b.example.com");
  EXPECT_EQ(h.model().value(), "a.example.com\nb.example.com");
  // Two lines in a height of 4: the two empty rows are still drawn, each with the prompt.
  EXPECT_EQ(rowsOf(h.view()), (std::vector<std::string>{">a.example.com", ">b.example.com", ">", ">"}));
}

TEST(TextArea, NewlineBindingCanBeChangedOrRemoved) {
  TextArea area;
  // setKeys replaces the whole list, so "ctrl+m" below inserts nothing and only "enter" breaks the
  // line.
  area.keys().insertNewline.setKeys({"enter"});
  Headless<TextArea> h{area};
  h.run(h.model().focus());
  h.type("a").key("ctrl+m").key("enter").type("b");
  EXPECT_EQ(h.model().value(), "a\nb");

  // With no binding, "enter" changes neither the value nor the line count.
  h.model().keys().insertNewline.unbind();
  h.key("enter");
  EXPECT_EQ(h.model().value(), "a\nb");
  EXPECT_EQ(h.model().lineCount(), 2u);
}

TEST(TextArea, CursorMovesAcrossLines) {
  auto h = focusedArea();
  // The paste leaves the cursor at the end of "longer line", at (2, 11), where the steps start.
  h.paste("abcdef\nxy\nlonger line");
  // (line, column) after each key, starting at the end of the last line.
  const std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> steps = {
      {"up", {1, 2}},      // "xy" is shorter: end of it
      {"up", {0, 6}},      // the column kept from the start of the move, capped by "abcdef"
      {"right", {1, 0}},   // past the end: start of the next line
      {"left", {0, 6}},    // before the start: end of the previous line
      {"home", {0, 0}},
      {"down", {1, 0}},
      {"end", {1, 2}},
      {"down", {2, 2}},
      {"ctrl+home", {0, 0}},
      {"ctrl+end", {2, 11}},
      {"alt+b", {2, 7}},
      {"ctrl+a", {2, 0}},
      {"alt+left", {1, 2}},
      {"alt+right", {2, 0}},
  };
  for (const auto& [key, want] : steps) {
    h.key(key);
    EXPECT_EQ(std::make_pair(h.model().line(), h.model().column()), want) << "after " << key;
  }
}

TEST(TextArea, UpAndDownKeepTheColumnOverShortLines) {
  auto h = focusedArea();
  h.paste("0123456789\nab\n0123456789");
  h.key("ctrl+home").key("end").key("left").key("left");  // column 8
  h.key("down");
  EXPECT_EQ(h.model().column(), 2u);
  // The column from before the first down is kept, so the short "ab" caps it only while the cursor
  // is on that line: 8, not 2.
  h.key("down");
  EXPECT_EQ(h.model().column(), 8u);
}

TEST(TextArea, DeletingJoinsLines) {
  auto h = focusedArea();
  h.paste("ab\ncd\nef");
  // Up from (2, 2) lands at (1, 2); backspace at column 0 of "cd" joins it onto "ab", and the
  // cursor rests at the old end of "ab".
  h.key("up").key("home").key("backspace");  // joins "cd" onto "ab"
  EXPECT_EQ(h.model().value(), "abcd\nef");
  EXPECT_EQ(h.model().column(), 2u);
  h.key("end").key("delete");  // joins "ef" onto it
  EXPECT_EQ(h.model().value(), "abcdef");
  // After the join the cursor is at column 4 of "abcdef", so everything before it goes.
  h.key("ctrl+u");  // deletes to the line start
  EXPECT_EQ(h.model().value(), "ef");
}

TEST(TextArea, LongLinesWrapAndTheViewScrollsToTheCursor) {
  // "abcdefghijklmnop" wraps into "abcdefg", "hijklmn" and "op"; with "z" that makes four rows,
  // and a height of 2 shows the last two, where the cursor is.
  auto h = focusedArea(8, 2);  // 7 cells of text beside ">"
  h.paste("abcdefghijklmnop\nz");
  EXPECT_EQ(rowsOf(h.view()), (std::vector<std::string>{">op", ">z"}));
  h.key("ctrl+home");
  EXPECT_EQ(rowsOf(h.view()), (std::vector<std::string>{">abcdefg", ">hijklmn"}));
  h.key("down").key("down");  // through the wrapped rows of the first line
  EXPECT_EQ(h.model().line(), 0u);
  EXPECT_EQ(h.model().column(), 14u);
  EXPECT_EQ(rowsOf(h.view()), (std::vector<std::string>{">hijklmn", ">op"}));
  const std::string view = h.view();
  // Each row is padded to the full width of 8, prompt included.
  for (auto row : splitLines(view)) EXPECT_EQ(displayWidth(row), 8);
}

TEST(TextArea, CharacterLimitCountsLineBreaks) {
  TextArea area;
  area.setCharLimit(5);
  Headless<TextArea> h{area};
  h.run(h.model().focus());
  // The limit is reached at "ab" (2) + the break (1) + "cd" (2) = 5, so "ef" is dropped.
  h.type("ab").key("enter").type("cdef");
  EXPECT_EQ(h.model().value(), "ab\ncd");
  EXPECT_EQ(h.model().length(), 5u);
  // No room is left, so nothing of the paste is inserted, even at the start.
  h.key("ctrl+home").paste("XYZ");
  EXPECT_EQ(h.model().value(), "ab\ncd");
  EXPECT_EQ(TextArea().charLimit(), 400);
}

TEST(TextArea, PlaceholderShowsWhileEmptyAndBlurIgnoresKeys) {
  auto h = focusedArea(24, 2);
  // A width of 24 leaves room for all 21 placeholder characters beside ">".
  h.model().setPlaceholder("compiler1.example.com");
  EXPECT_EQ(rowsOf(h.view()), (std::vector<std::string>{">compiler1.example.com", ">"}));
  h.model().blur();
  // Blurred, the typed key does not reach the value.
  h.type("x");
  EXPECT_EQ(h.model().value(), "");
  h.run(h.model().focus());
  h.type("x");
  EXPECT_EQ(rowsOf(h.view()), (std::vector<std::string>{">x", ">"}));
}

TEST(TextArea, TypedCombiningMarkJoinsItsLetter) {
  auto h = focusedArea();
  // The mark is typed as its own key and joins the letter before it, so each backspace below
  // removes one whole cluster.
  h.type("cafe\xcc\x81").key("enter").type("\xf0\x9f\x87\xab\xf0\x9f\x87\xb7");
  EXPECT_EQ(h.model().value(), "cafe\xcc\x81\n\xf0\x9f\x87\xab\xf0\x9f\x87\xb7");
  h.key("backspace");  // the whole flag
  h.key("backspace");  // the line break
  h.key("backspace");  // the accented letter
  EXPECT_EQ(h.model().value(), "caf");
}

}  // namespace
}  // namespace otx::ui
