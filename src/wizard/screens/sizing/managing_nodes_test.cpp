/*
 * Drives the node-count screen headlessly. Each row, whether reached by keys or restored from
 * stored data, must save both its text and its count on ENTER. Every move key must save, with
 * ENTER's save arriving just before the move. The help page must swallow the key that closes it.
 */
#include "wizard/screens/sizing/managing_nodes.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;

class ManagingNodesTest : public ::testing::Test {
 protected:
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
};

bool shows(const std::string& view, const std::string& text) { return view.find(text) != std::string::npos; }

// Throws instead of asserting so it can be used inside expressions; any number of saves other than
// one fails the test.
SaveDataMsg onlySave(const Headless<ManagingNodes>& m) {
  auto saves = m.deliveredOf<SaveDataMsg>();
  if (saves.size() != 1) throw std::logic_error("expected one save");
  return saves.front();
}

TEST_F(ManagingNodesTest, EachOptionStoresItsCount) {
  struct Case {
    Values data;
    std::vector<std::string> keys;
    const char* option;
    const char* count;
  };
  // Selection wraps both ways: three downs from the first row come back to it. A stored text that
  // matches no row, or a stored value that is not text, leaves the first row selected.
  const Case cases[] = {
      {{}, {}, "Fewer than 2,000 nodes", "1999"},
      {{}, {"down"}, "Up to 20,000 nodes", "19999"},
      {{}, {"up"}, "More than 20,000 nodes", "20000"},  // wraps from the first to the last
      {{}, {"down", "down", "down"}, "Fewer than 2,000 nodes", "1999"},
      {{{"managedNodesOption", std::string("Up to 20,000 nodes")}}, {}, "Up to 20,000 nodes", "19999"},
      {{{"managedNodesOption", std::string("Up to 20,000")}}, {}, "Fewer than 2,000 nodes", "1999"},  // no such text
      {{{"managedNodesOption", 19999}}, {}, "Fewer than 2,000 nodes", "1999"},  // another kind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Headless<ManagingNodes> m{ManagingNodes()};
    m.init().send(ReceiveDataMsg{c.data});
    for (const auto& k : c.keys) m.key(k);
    EXPECT_TRUE(shows(m.view(), std::string("[*] ") + c.option));
    m.key("enter");
    const SaveDataMsg save = onlySave(m);
    EXPECT_EQ(readText(save.values, "managedNodesOption"), c.option);
    EXPECT_EQ(readText(save.values, "managed_node_count"), c.count);
    // Without ctrl+k the saved toggle state is true.
    EXPECT_EQ(readBool(save.values, kToggledControlsKey), true);
  }
}

TEST_F(ManagingNodesTest, CountOfAnOptionText) {
  EXPECT_EQ(managedNodeCount("More than 20,000 nodes"), "20000");
  // Matching is case-sensitive, and the empty text is no option.
  EXPECT_EQ(managedNodeCount("more than 20,000 nodes"), "");
  EXPECT_EQ(managedNodeCount(""), "");
}

TEST_F(ManagingNodesTest, EnterSavesBeforeMovingOnOtherMovesSaveToo) {
  struct Case {
    const char* key;
    bool (*moved)(const Headless<ManagingNodes>&);
  };
  const Case cases[] = {
      {"enter", [](const auto& m) { return m.template deliveredOf<NextScreenMsg>().size() == 1; }},
      {"ctrl+b", [](const auto& m) { return m.template deliveredOf<PrevScreenMsg>().size() == 1; }},
      {"ctrl+e", [](const auto& m) { return m.template deliveredOf<GoToWarningScreenMsg>().size() == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Headless<ManagingNodes> m{ManagingNodes()};
    // Two downs reach "More than 20,000 nodes" (count 20000), and ctrl+k turns the saved toggle
    // state to false.
    m.init().key("down").key("down").key("ctrl+k").key(c.key);
    EXPECT_TRUE(c.moved(m));
    EXPECT_EQ(readText(onlySave(m).values, "managed_node_count"), "20000");
    EXPECT_EQ(readBool(onlySave(m).values, kToggledControlsKey), false);
  }
  // In sequence: the save is delivered before the move.
  Headless<ManagingNodes> m{ManagingNodes()};
  m.init().key("enter");
  const auto& all = m.delivered();
  ASSERT_GE(all.size(), 2u);
  // ENTER must put exactly these two messages at the end of the delivered list; anything delivered
  // after the move would fail the second check.
  EXPECT_TRUE(std::any_cast<SaveDataMsg>(&all[all.size() - 2]));
  EXPECT_TRUE(std::any_cast<NextScreenMsg>(&all.back()));
}

TEST_F(ManagingNodesTest, ViewAndHelpPage) {
  Headless<ManagingNodes> m{ManagingNodes()};
  Values data{{kCurrentStepKey, 1}, {kTotalStepsKey, 20}};
  m.init().send(ReceiveDataMsg{data});
  const std::string v = m.view();
  EXPECT_TRUE(shows(v, "Install - Managing nodes"));
  // Step 1 of 20 is exactly 5%.
  EXPECT_TRUE(shows(v, "Progress: 5%"));
  EXPECT_TRUE(shows(v, "How many nodes do you plan on managing?\n\n[*] Fewer than 2,000 nodes\n[ ] Up to 20,000 nodes"));
  m.key("ctrl+h");
  EXPECT_TRUE(shows(m.view(), "Install - Managing nodes - Help"));
  m.key("down");  // only closes the help page
  // The selection check and the empty save list together show that the key neither moved the row
  // nor saved.
  EXPECT_TRUE(shows(m.view(), "[*] Fewer than 2,000 nodes"));
  EXPECT_TRUE(m.deliveredOf<SaveDataMsg>().empty());
}

}  // namespace
}  // namespace otx::wizard
