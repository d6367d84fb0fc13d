/*
 * Checks Page::render against whole screens. screen() strips escapes and splits the output into
 * rows, and each case lists every row expected at one size. The cases cover the pinned footer, a
 * missing title, a body cut at the bottom, wrapping, truncation, terminals too short for title and
 * footer, and unknown size. A second test renders one page at several sizes and requires exactly
 * height rows and no row wider than the width.
 */
#include "ui/page.h"

#include <gtest/gtest.h>

#include "ui/text.h"

namespace otx::ui {
namespace {

std::vector<std::string> screen(const Page& page, int width, int height) {
  const std::string text = stripAnsi(page.render(width, height));
  std::vector<std::string> out;
  for (auto line : splitLines(text)) out.emplace_back(line);
  return out;
}

TEST(Page, FitsTheTerminalExactly) {
  struct Case {
    const char* name;
    Page page;
    int width, height;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"footer pinned to the last row", {"Title", "body", "keys"}, 6, 7,
       {"Title", "______", "", "body", "", "", "keys"}},
      {"no title, no rule", {"", "a\nb", "keys"}, 6, 4, {"a", "b", "", "keys"}},
      {"tall body cut at the bottom, footer kept", {"T", "1\n2\n3\n4\n5", "k1\nk2"}, 4, 7,
       {"T", "____", "", "1", "2", "k1", "k2"}},
      {"body wrapped to the width", {"", "one two three", "k"}, 7, 4, {"one two", "three", "", "k"}},
      {"long lines cut to the width", {"A long title", "x", "a long footer"}, 5, 5,
       {"A lon", "_____", "", "x", "a lon"}},
      {"terminal shorter than title and footer: footer first", {"T", "body", "k1\nk2"}, 5, 3,
       {"T", "k1", "k2"}},
      {"terminal shorter than the footer: its first rows", {"T", "body", "k1\nk2\nk3"}, 5, 2, {"k1", "k2"}},
      {"unknown size: nothing cut, footer follows the body", {"T", "body", "k"}, 0, 0,
       {"T", "_", "", "body", "k"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen(c.page, c.width, c.height), c.want) << c.name;
  }
}

TEST(Page, EveryLineWithinTheWidthAtAnySize) {
  const Page page{"Install - Disaster recovery",
                  "You can set up disaster recovery to help ensure your systems can fail over.\n\n"
                  "[*] Yes, I would like to set up disaster recovery.\n"
                  "[ ] No, I do not want to set up disaster recovery at this time.",
                  "CTRL+K: show keyboard shortcuts  CTRL+H: help"};
  // At 10 by 3 the one-line footer takes the last row and the title and rule the other two, so the
  // body and the blank line get none. At 1 by 1 only the footer's first cell remains.
  for (const auto& [w, h] : {std::pair{40, 10}, {250, 80}, {1, 1}, {10, 3}}) {
    const std::string out = page.render(w, h);
    EXPECT_EQ(blockHeight(out), h) << w << "x" << h;
    EXPECT_LE(blockWidth(out), w) << w << "x" << h;
  }
}

}  // namespace
}  // namespace otx::ui
