/*
 * Checks the disaster recovery choice screen through a headless driver: which row a stored answer
 * selects, what the frame shows for the step counters, and that every way of leaving saves the
 * answer before the move message. Each case builds a fresh screen, so no state carries between
 * cases.
 */
#include "wizard/screens/sizing/disaster_recovery.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;

class DisasterRecoveryTest : public ::testing::Test {
 protected:
  // Fixes a terminal size for the view; TearDown sets it back to 0 by 0 so later tests do not
  // inherit it.
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
};

bool shows(const std::string& view, const std::string& text) { return view.find(text) != std::string::npos; }

TEST_F(DisasterRecoveryTest, ShowsTheSavedAnswerAndTheStepNumbers) {
  struct Case {
    Values data;
    const char* selected;
  };
  // With no stored answer the first row, Yes, is selected; a stored bool false selects No.
  const Case cases[] = {
      {{}, "[*] Yes"},
      {{{"disaster_recovery_enabled", false}}, "[*] No"},
      {{{"disaster_recovery_enabled", std::string("false")}}, "[*] Yes"},  // another kind: ignored
  };
  for (const auto& c : cases) {
    Headless<DisasterRecovery> d{DisasterRecovery()};
    Values data = c.data;
    data[kCurrentStepKey] = 2;
    data[kTotalStepsKey] = 17;
    d.init().send(ReceiveDataMsg{data});
    EXPECT_TRUE(shows(d.view(), c.selected));
    // Step 2 of 17 is 11.8%, so the expected 12% means the frame rounds rather than truncates.
    EXPECT_TRUE(shows(d.view(), "Progress: 12%"));
    EXPECT_TRUE(shows(d.view(), "CTRL+B: back"));  // full key help until toggled
  }
}

TEST_F(DisasterRecoveryTest, SavesTheAnswerBeforeEveryMove) {
  const std::vector<std::pair<const char*, bool (*)(const Headless<DisasterRecovery>&)>> moves = {
      {"enter", [](const auto& d) { return d.template deliveredOf<NextScreenMsg>().size() == 1; }},
      {"ctrl+b", [](const auto& d) { return d.template deliveredOf<PrevScreenMsg>().size() == 1; }},
      {"ctrl+e", [](const auto& d) { return d.template deliveredOf<GoToWarningScreenMsg>().size() == 1; }},
  };
  for (const auto& [key, moved] : moves) {
    SCOPED_TRACE(key);
    Headless<DisasterRecovery> d{DisasterRecovery()};
    // Down selects No and ctrl+k toggles the key help, so the save must carry false both for the
    // answer and for the toggle state.
    d.init().key("down").key("ctrl+k").key(key);
    EXPECT_TRUE(moved(d));
    // The save comes first, so the next step's condition sees the answer.
    const auto& all = d.delivered();
    auto save = std::find_if(all.begin(), all.end(), [](const tea::Msg& m) { return std::any_cast<SaveDataMsg>(&m); });
    ASSERT_NE(save, all.end());
    EXPECT_EQ(std::any_cast<SaveDataMsg>(*save).values.size(), 2u);
    EXPECT_EQ(readBool(std::any_cast<SaveDataMsg>(*save).values, "disaster_recovery_enabled"), false);
    EXPECT_EQ(readBool(std::any_cast<SaveDataMsg>(*save).values, kToggledControlsKey), false);
    EXPECT_TRUE(std::any_cast<SaveDataMsg>(&all.back()) == nullptr);
  }
}

}  // namespace
}  // namespace otx::wizard
