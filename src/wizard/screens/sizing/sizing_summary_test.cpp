/*
 * Checks the summary text for each node class. Also checks that the summary screen saves the key
 * help state at once on ctrl+k and saves again before each move.
 */
#include "wizard/screens/sizing/sizing_summary.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;

TEST(InfrastructureSummary, ListsTheNodesTheAnswersCallFor) {
  struct Case {
    Values data;
    const char* want;
  };
  // At 1999 nodes there is no database server and no compiler, even when a count is stored. At
  // 20000 nodes with disaster recovery the list has the primary, the database, both replicas and 4
  // compilers, 8 in all. Empty data reads as no nodes and no disaster recovery, which leaves the
  // primary server alone.
  const Case cases[] = {
      {{{"managed_node_count", std::string("1999")}, {"disaster_recovery_enabled", false}},
       "1 primary server\nTotal = 1 QX infrastructure node\n\n"},
      {{{"managed_node_count", std::string("19999")}, {"disaster_recovery_enabled", true}, {"p1_compiler_count", 1}},
       "1 primary server\n1 primary server replica\n1 compiler\nTotal = 3 QX infrastructure nodes\n\n"},
      {{{"managed_node_count", std::string("20000")}, {"disaster_recovery_enabled", true}, {"p1_compiler_count", 4}},
       "1 primary server\n1 database server\n1 primary server replica\n1 database server replica\n4 compilers\n"
       "Total = 8 QX infrastructure nodes\n\n"},
      // Both counts when both are set; a resumed (floating-point) count counts too.
      {{{"managed_node_count", std::string("19999")}, {"p1_compiler_count", 2.0},
        {"p1_suggested_compiler_count", 35}},
       "1 primary server\n2 compilers\n35 compilers\nTotal = 38 QX infrastructure nodes\n\n"},
      // Compilers only from 2000 nodes; -1 (not computed) is no count.
      {{{"managed_node_count", std::string("1999")}, {"p1_compiler_count", 3}},
       "1 primary server\nTotal = 1 QX infrastructure node\n\n"},
      {{{"managed_node_count", std::string("19999")}, {"p1_suggested_compiler_count", -1}},
       "1 primary server\nTotal = 1 QX infrastructure node\n\n"},
      {{}, "1 primary server\nTotal = 1 QX infrastructure node\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(infrastructureSummary(c.data), c.want);
}

TEST(SizingSummaryTest, KeysSaveTheKeyHelpStateAndMove) {
  noteTerminalSize(100, 30);
  Headless<SizingSummary> s{SizingSummary()};
  s.init().send(ReceiveDataMsg{{{"managed_node_count", std::string("1999")}}});
  EXPECT_TRUE(s.view().find("requirements:\n\n1 primary server\nTotal = 1 QX infrastructure node\n") !=
              std::string::npos);
  EXPECT_TRUE(s.view().find("Install - Summary of infrastructure requirements") != std::string::npos);
  // The frame is built with saveToggleAtOnce, so the toggle is saved on the key press itself
  // rather than with the next move.
  s.key("ctrl+k");  // saved at once
  ASSERT_EQ(s.deliveredOf<SaveDataMsg>().size(), 1u);
  EXPECT_EQ(readBool(s.deliveredOf<SaveDataMsg>().back().values, kToggledControlsKey), false);
  // Down does nothing on this screen; ENTER is absent from the key help but still saves and moves
  // on, which gives the second save.
  s.key("down").key("enter");
  EXPECT_EQ(s.deliveredOf<SaveDataMsg>().size(), 2u);
  EXPECT_EQ(s.deliveredOf<NextScreenMsg>().size(), 1u);
  s.key("ctrl+b").key("ctrl+e");
  // Each move message appears once, as the headless screen stays in place after each move.
  EXPECT_EQ(s.deliveredOf<PrevScreenMsg>().size(), 1u);
  EXPECT_EQ(s.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
  noteTerminalSize(0, 0);
}

}  // namespace
}  // namespace otx::wizard
