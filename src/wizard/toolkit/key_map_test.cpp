/*
 * Tests createKeyMap's column layout for several control counts with the help entry shown and
 * hidden. It also checks that keys match only the controls a map offers, and how styleHelpMenu
 * draws the full and short forms. Layouts are compared by each column's descriptions only.
 */
#include "wizard/toolkit/key_map.h"

#include <gtest/gtest.h>

#include "ui/text.h"
#include "wizard/toolkit/help_menu.h"

namespace otx::wizard {
namespace {

using enum Control;

// The full form as descriptions, column by column; a blank row is "".
std::vector<std::vector<std::string>> columns(const KeyMap& m) {
  std::vector<std::vector<std::string>> out;
  for (const auto& column : m.fullHelp()) {
    out.emplace_back();
    // Only help().desc is kept, so a kBlank row reads as "".
    for (const auto& b : column) out.back().push_back(b.help().desc);
  }
  return out;
}

TEST(KeyMap, EveryLayout) {
  struct Case {
    const char* name;
    std::initializer_list<Control> controls;
    HelpEntry help;
    std::vector<std::vector<std::string>> want;
  };
  const std::string hide = "hide keyboard shortcuts";
  // With help hidden, the third control takes column 1's second row and every later control moves
  // up one place, as the nine-control case shows.
  const Case cases[] = {
      {"four, help shown", {kUpDownNav, kContinue, kBack, kExit}, HelpEntry::kShown,
       {{"navigate", hide}, {"continue", "help"}, {"back", "exit"}}},
      {"three, help shown", {kUpDownNav, kContinue, kExit}, HelpEntry::kShown,
       {{"navigate", hide}, {"continue", "help"}, {"exit"}}},
      {"two, help shown: no empty third column", {kBack, kExit}, HelpEntry::kShown,
       {{"back", hide}, {"exit", "help"}}},
      {"four, help hidden", {kScroll, kBack, kExit, kRetry}, HelpEntry::kHidden,
       {{"scroll", hide}, {"back", "exit"}, {"retry"}}},
      {"three, help hidden", {kContinue, kBack, kExit}, HelpEntry::kHidden,
       {{"continue", hide}, {"back", "exit"}}},
      {"one: the second column keeps a blank row", {kExit}, HelpEntry::kShown, {{"exit", hide}, {"", "help"}}},
      {"eight, help shown", {kUpDownNav, kContinue, kBack, kExit, kRetry, kDetails, kNext, kBrowse},
       HelpEntry::kShown,
       {{"navigate", hide}, {"continue", "help"}, {"back", "exit"}, {"retry", "show details"},
        {"next", "browse files"}}},
      {"a ninth control is ignored",
       {kUpDownNav, kContinue, kBack, kExit, kRetry, kDetails, kNext, kBrowse, kWarning}, HelpEntry::kHidden,
       {{"navigate", hide}, {"continue", "back"}, {"exit", "retry"}, {"show details", "next"}, {"browse files"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(columns(createKeyMap(c.controls, c.help)), c.want) << c.name;
}

TEST(KeyMap, ScreensMatchOnlyTheControlsTheyOffer) {
  const KeyMap m = createKeyMap({kContinue, kBack, kExit}, HelpEntry::kHidden);
  EXPECT_TRUE(m.matches(kContinue, {"enter"}));
  EXPECT_TRUE(m.matches(kBack, {"ctrl+b"}));
  EXPECT_FALSE(m.matches(kBack, {"ctrl+e"}));
  EXPECT_FALSE(m.matches(kRetry, {"ctrl+r"})) << "not offered, so not handled";
  EXPECT_FALSE(m.matches(kContinue, {"enter", true})) << "a paste is text";
  EXPECT_TRUE(m.matchesToggle({"ctrl+k"}));
  EXPECT_FALSE(m.matchesHelp({"ctrl+h"})) << "help hidden: CTRL+H is not the screen's";
  // createKeyMap's help entry defaults to shown, so CTRL+H is bound.
  EXPECT_TRUE(createKeyMap({kExit}).matchesHelp({"ctrl+h"}));
}

TEST(HelpMenu, DrawsBothFormsAndStartsFull) {
  ui::Help help = styleHelpMenu();
  const KeyMap shown = createKeyMap({kUpDownNav, kContinue, kBack, kExit});
  // styleHelpMenu turns showAll on, so a screen opens with the full form.
  EXPECT_TRUE(help.showAll());
  // Columns are two blanks apart and each pads its keys to one width, so "ENTER:" takes an extra
  // blank to line up with "CTRL+H:".
  EXPECT_EQ(ui::stripAnsi(help.view(shown)),
            "    ↑↓: navigate                 ENTER:  continue  CTRL+B: back\n"
            "CTRL+K: hide keyboard shortcuts  CTRL+H: help      CTRL+E: exit");
  help.setShowAll(false);
  EXPECT_EQ(ui::stripAnsi(help.view(shown)), "CTRL+K: show keyboard shortcuts  CTRL+H: help");
  // With help hidden the short form is CTRL+K alone.
  EXPECT_EQ(ui::stripAnsi(help.view(createKeyMap({kExit}, HelpEntry::kHidden))), "CTRL+K: show keyboard shortcuts");
}

}  // namespace
}  // namespace otx::wizard
