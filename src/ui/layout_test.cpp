/*
 * Checks joinHorizontal, joinVertical and the place functions against exact expected strings,
 * padding blanks included. The cases cover alignment by Pos, odd spare room, characters two cells
 * wide, styling escapes that take no width, and bordered boxes from Style rendered side by side.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include "ui/style.h"
#include "ui/text.h"

namespace otx::ui {
namespace {

TEST(Join, HorizontalPlacesShorterBlocks) {
  struct Case {
    const char* name;
    Pos pos;
    std::string want;
  };
  // With a 3-line and a 2-line block the room is 1, so Center gives lead 0 and matches Top.
  const Case cases[] = {
      {"top", Pos::kTop, "aXX\nbY \nc  "},
      {"center, odd room goes below", Pos::kCenter, "aXX\nbY \nc  "},
      {"bottom", Pos::kBottom, "a  \nbXX\ncY "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joinHorizontal(c.pos, {"a\nb\nc", "XX\nY"}), c.want) << c.name;
  }
  // Center with two spare lines puts one above and one below.
  EXPECT_EQ(joinHorizontal(Pos::kCenter, {"1\n2\n3\n4", "X\nY"}), "1 \n2X\n3Y\n4 ");
}

TEST(Join, HorizontalKeepsEachBlocksWidthInCells) {
  // 日本 is 4 cells wide, so "a" gets 3 blanks of its own, then 1 blank for each of the two 1-line
  // blocks that have no second row.
  EXPECT_EQ(joinHorizontal(Pos::kTop, {"日本\na", "|", "z"}), "日本|z\na     ");
  // Styled blocks: escapes take no room.
  const std::string bold = "\x1b[1mab\x1b[0m";
  // stripAnsi leaves only the visible text; the bold "ab" is 2 cells and is padded to the 4 of
  // "abcd".
  EXPECT_EQ(stripAnsi(joinHorizontal(Pos::kTop, {bold + "\nabcd", "|"})), "ab  |\nabcd ");
}

TEST(Join, VerticalAlignsNarrowerLines) {
  EXPECT_EQ(joinVertical(Pos::kLeft, {"abc", "d"}), "abc\nd  ");
  EXPECT_EQ(joinVertical(Pos::kRight, {"abc", "d"}), "abc\n  d");
  // Center with a gap of 3 puts 1 blank before "d" and 2 after it.
  EXPECT_EQ(joinVertical(Pos::kCenter, {"abcd", "d"}), "abcd\n d  ");
  EXPECT_EQ(joinVertical(Pos::kLeft, {"a\nb", "日本"}), "a   \nb   \n日本");
}

TEST(Join, BorderedBoxesSideBySide) {
  const Style box = Style().border(roundedBorder());
  const std::string left = box.render("one\ntwo\nthree");
  const std::string right = box.render("x");
  // The right box is 3 lines high and is filled below with 3-cell blank rows to match the 5-line
  // left box.
  EXPECT_EQ(joinHorizontal(Pos::kTop, {left, right}),
            "╭─────╮╭─╮\n"
            "│one  ││x│\n"
            "│two  │╰─╯\n"
            "│three│   \n"
            "╰─────╯   ");
}

TEST(Place, InsideLargerArea) {
  // The block moves as a whole; its own shape is kept.
  EXPECT_EQ(placeHorizontal(5, Pos::kRight, "ab\nc"), "   ab\n   c ");
  EXPECT_EQ(placeHorizontal(1, Pos::kRight, "abc"), "abc");
  EXPECT_EQ(placeVertical(3, Pos::kBottom, "ab"), "  \n  \nab");
  // Width 4 leaves 2 cells and height 3 leaves 2 lines, so Center puts 1 of each before and 1
  // after.
  EXPECT_EQ(place(4, 3, Pos::kCenter, Pos::kCenter, "ab"), "    \n ab \n    ");
}

}  // namespace
}  // namespace otx::ui
