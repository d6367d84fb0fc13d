#include "ui/help.h"

#include <gtest/gtest.h>

#include "ui/text.h"

namespace otx::ui {
namespace {

// A key map as a screen builds one: a short list and columns for the full form.
struct Keys {
  std::vector<Binding> shortList;
  std::vector<std::vector<Binding>> columns;
  std::vector<Binding> shortHelp() const { return shortList; }
  std::vector<std::vector<Binding>> fullHelp() const { return columns; }
};

Help plainHelp() {
  Help h;
  h.setStyles(HelpStyles{});  // unstyled, so the text can be compared exactly
  return h;
}

// The view's lines with trailing blanks removed.
std::vector<std::string> rows(const std::string& view) {
  std::vector<std::string> out;
  const std::string plain = stripAnsi(view);
  for (auto line : splitLines(plain)) {
    std::string s(line);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}

const Binding kShow({"ctrl+k"}, {"CTRL+K:", "show keyboard shortcuts"});
const Binding kHide({"ctrl+k"}, {"CTRL+K:", "hide keyboard shortcuts"});
const Binding kHelp({"ctrl+h"}, {"CTRL+H:", "help"});
const Binding kContinue({"enter"}, {"ENTER:", "continue"});
const Binding kBack({"ctrl+b"}, {"CTRL+B:", "back"});
const Binding kExit({"ctrl+e"}, {"CTRL+E:", "exit"});
const Binding kNav({"up", "down"}, {"    ↑↓:", "navigate"});

TEST(Help, ShortFormJoinsEnabledEntriesWithTheSeparator) {
  Help h = plainHelp();
  h.setShortSeparator("  ");
  Binding off = kBack;
  off.setEnabled(false);
  Keys keys{{kShow, off, kHelp}, {}};
  EXPECT_EQ(h.view(keys), "CTRL+K: show keyboard shortcuts  CTRL+H: help");

  // The default separator and styles still give the same text around a bullet.
  Help styled;
  EXPECT_EQ(stripAnsi(styled.view(keys)), "CTRL+K: show keyboard shortcuts • CTRL+H: help");
}

TEST(Help, ShortFormCutAtTheWidthEndsWithAnEllipsis) {
  Help h = plainHelp();
  h.setShortSeparator("  ");
  Keys keys{{kShow, kHelp, kExit}, {}};
  const std::string whole = h.view(keys);
  h.setWidth(displayWidth(whole));
  EXPECT_EQ(h.view(keys), whole);

  h.setWidth(40);  // room for the first entry and " …", not for the second
  EXPECT_EQ(h.view(keys), "CTRL+K: show keyboard shortcuts …");
  EXPECT_LE(displayWidth(h.view(keys)), 40);

  h.setWidth(10);  // not even the first entry: nothing but the ellipsis, if it fits
  EXPECT_EQ(h.view(keys), " …");
}

TEST(Help, FullFormAlignsKeysPerColumnAndSkipsEmptyColumns) {
  Help h = plainHelp();
  h.setShowAll(true);
  h.setFullSeparator("  ");
  Binding off = kExit;
  off.setEnabled(false);
  // Column 3 has only a disabled binding: it must not leave a gap.
  Keys keys{{}, {{kNav, kHide}, {kContinue, kHelp}, {off}, {kBack, kExit}}};
  EXPECT_EQ(rows(h.view(keys)), (std::vector<std::string>{
                                     "    ↑↓: navigate                 ENTER:  continue  CTRL+B: back",
                                     "CTRL+K: hide keyboard shortcuts  CTRL+H: help      CTRL+E: exit",
                                 }));
}

TEST(Help, FullFormDrawsABlankBindingAsAnEmptyRow) {
  Help h = plainHelp();
  h.setShowAll(true);
  h.setFullSeparator("  ");
  const Binding blank({""}, {});
  Keys keys{{}, {{blank, kHide}, {blank, kHelp}}};
  EXPECT_EQ(rows(h.view(keys)), (std::vector<std::string>{
                                     "",
                                     "CTRL+K: hide keyboard shortcuts  CTRL+H: help",
                                 }));
}

TEST(Help, FullFormStopsAtTheWidthBeforeAColumnThatDoesNotFit) {
  Help h = plainHelp();
  h.setShowAll(true);
  h.setFullSeparator("  ");
  Keys keys{{}, {{kHide}, {kHelp}, {kBack}}};
  h.setWidth(48);  // "CTRL+K: hide keyboard shortcuts" (31) + "  CTRL+H: help" (14) + " …"
  EXPECT_EQ(rows(h.view(keys)), (std::vector<std::string>{"CTRL+K: hide keyboard shortcuts  CTRL+H: help …"}));
}

// With wrapping on, what would be cut starts a new row: every key stays.
TEST(Help, WrappingPutsWhatDoesNotFitOnANewRow) {
  Help h = plainHelp();
  h.setWrap(true);
  h.setShortSeparator("  ");
  h.setWidth(40);
  Keys keys{{kShow, kHelp, kExit}, {{kNav, kHide}, {kContinue, kHelp}, {kBack, kExit}}};
  EXPECT_EQ(rows(h.view(keys)), (std::vector<std::string>{"CTRL+K: show keyboard shortcuts", "CTRL+H: help  CTRL+E: exit"}));
  h.setShowAll(true);
  h.setFullSeparator("  ");
  h.setWidth(60);
  EXPECT_EQ(rows(h.view(keys)), (std::vector<std::string>{
                                     "    ↑↓: navigate                 ENTER:  continue",
                                     "CTRL+K: hide keyboard shortcuts  CTRL+H: help",
                                     "CTRL+B: back",
                                     "CTRL+E: exit",
                                 }));
  for (const auto& row : rows(h.view(keys))) EXPECT_LE(displayWidth(row), 60) << row;
}

TEST(Help, ViewFollowsTheShowAllFlag) {
  Help h = plainHelp();
  Keys keys{{kShow}, {{kHide}}};
  EXPECT_EQ(h.view(keys), "CTRL+K: show keyboard shortcuts");
  h.setShowAll(true);
  EXPECT_EQ(rows(h.view(keys)), (std::vector<std::string>{"CTRL+K: hide keyboard shortcuts"}));
}

}  // namespace
}  // namespace otx::ui
