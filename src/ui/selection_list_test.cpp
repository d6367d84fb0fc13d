/*
 * Tests the selection list's moves with and without cycling, what update reports, rebinding, exact
 * lookup and index clamping, the empty list, and the marks and wrapping in its view.
 */
#include "ui/selection_list.h"

#include <gtest/gtest.h>

#include "ui/text.h"

namespace otx::ui {
namespace {

// A typed (not pasted) key message with the given name.
tea::Msg key(const char* name) { return tea::KeyMsg{name, false}; }

TEST(SelectionList, MovesOnItsBindings) {
  struct Case {
    const char* name;
    bool cycle;
    int start;
    std::vector<const char*> keys;
    int want;
  };
  const Case cases[] = {
      {"down", true, 0, {"down"}, 1},
      {"up from the first wraps to the last", true, 0, {"up"}, 2},
      {"down from the last wraps to the first", true, 2, {"down"}, 0},
      {"without cycling, up stops at the first", false, 0, {"up", "up"}, 0},
      {"without cycling, down stops at the last", false, 1, {"down", "down", "down"}, 2},
      {"other keys leave it", true, 1, {"enter", "j", "x"}, 1},
  };
  for (const auto& c : cases) {
    // Three options give indexes 0 to 2. Each case starts at `start` and feeds its keys in order.
    SelectionList list({"a", "b", "c"}, {.cycle = c.cycle});
    list.select(c.start);
    for (const char* k : c.keys) list.update(key(k));
    EXPECT_EQ(list.selected(), c.want) << c.name;
  }
}

TEST(SelectionList, ReportsHandledKeysAndFollowsRebinding) {
  SelectionList list({"a", "b"});
  EXPECT_TRUE(list.update(key("down")));
  EXPECT_FALSE(list.update(key("j")));
  // The true flag marks the key as pasted.
  EXPECT_FALSE(list.update(tea::KeyMsg{"down", true})) << "a paste never moves the list";
  // After rebinding, "j" also moves down. select(0) resets first, so the move lands on "b".
  list.keys().down.setKeys({"down", "j"});
  list.select(0);
  EXPECT_TRUE(list.update(key("j")));
  EXPECT_EQ(list.selectedOption(), "b");
  // A std::string is a message but not a KeyMsg, so update ignores it.
  EXPECT_FALSE(list.update(std::string("down"))) << "only key messages";
}

TEST(SelectionList, FindsAStoredOptionAndClampsIndexes) {
  SelectionList list({"Install", "Upgrade"});
  EXPECT_TRUE(list.selectOption("Upgrade"));
  EXPECT_EQ(list.selected(), 1);
  // Lookup compares whole strings exactly, so a difference in case finds nothing.
  EXPECT_FALSE(list.selectOption("upgrade"));
  EXPECT_EQ(list.selected(), 1) << "an unknown option keeps the selection";
  list.select(7);
  EXPECT_EQ(list.selected(), 1);
  list.select(-3);
  EXPECT_EQ(list.selected(), 0);

  SelectionList empty;
  // On an empty list, down is still handled, yet the index stays 0, the option is "" and the view
  // is empty.
  EXPECT_TRUE(empty.update(key("down")));
  EXPECT_EQ(empty.selected(), 0);
  EXPECT_EQ(empty.selectedOption(), "");
  EXPECT_EQ(empty.view(), "");
}

TEST(SelectionList, DrawsMarksAndWrapsUnderTheText) {
  SelectionList list({"Yes, set it up.", "No"});
  EXPECT_EQ(stripAnsi(list.view()), "[*] Yes, set it up.\n[ ] No\n");
  list.setWidth(12);
  list.select(1);
  // Width 12 minus the 4-cell mark leaves 8 cells. "Yes, set" fills them exactly, and "it up."
  // moves to a line indented by four blanks.
  EXPECT_EQ(stripAnsi(list.view()), "[ ] Yes, set\n    it up.\n[*] No\n");

  SelectionList arrows({"a", "b"}, {.mark = "> ", .blankMark = "  "});
  EXPECT_EQ(stripAnsi(arrows.view()), "> a\n  b\n");
}

}  // namespace
}  // namespace otx::ui
