/*
 * Tests the compilers screen. ENTER refuses a missing or non-positive count only while "Yes" is
 * highlighted, and the count field receives typing only while it shows. A resumed floating-point
 * count refills the field. A refused ENTER leaves the error showing until the screen is left.
 */
#include "wizard/screens/sizing/sizing_compilers.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using Screen = Headless<SizingCompilers>;

class SizingCompilersTest : public ::testing::Test {
 protected:
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
};

bool shows(const std::string& view, const std::string& text) { return view.find(text) != std::string::npos; }
const char* const kCountMessage = "- Enter the number of compilers to add: 1 or more";

TEST_F(SizingCompilersTest, EnterChecksTheCountOnlyWhenTheOperatorKnowsIt) {
  struct Case {
    const char* typed;
    bool unsure;
    bool proceeds;
    int savedCount;
  };
  // Empty, zero and "00" all read as less than 1; an int overflow reads as no number and counts as
  // 0, so all four are refused. A leading '+' is stripped before parsing, so "+2" saves 2.
  const Case cases[] = {
      {"", false, false, 0},   {"0", false, false, 0},   {"00", false, false, 0},
      {"99999999999", false, false, 0},  // beyond an int: not a count
      {"4", false, true, 4},   {"+2", false, true, 2},
      {"", true, true, 0},     {"7", true, true, 7},  // typed, then "No": the count is saved all the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.unsure ? " unsure" : " known"));
    Screen s{SizingCompilers()};
    s.init().type(c.typed);
    // The typing happens first, while the field shows; down then highlights "No", which skips the
    // check.
    if (c.unsure) s.key("down");
    s.key("enter");
    EXPECT_EQ(s.deliveredOf<NextScreenMsg>().size(), c.proceeds ? 1u : 0u);
    EXPECT_EQ(shows(s.view(), kCountMessage), !c.proceeds);
    if (!c.proceeds) continue;
    const auto saves = s.deliveredOf<SaveDataMsg>();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(readInt(saves.front().values, "p1_compiler_count"), c.savedCount);
    EXPECT_EQ(readBool(saves.front().values, "compilerCalculation"), c.unsure);
    // In sequence: the next step's condition reads the saved answer.
    EXPECT_TRUE(std::any_cast<NextScreenMsg>(&s.delivered().back()));
  }
}

TEST_F(SizingCompilersTest, RestoresAResumedCountAndTheAnswer) {
  struct Case {
    Values data;
    const char* field;  // what the count line holds
    bool fieldShown;
  };
  // With compilerCalculation true, "No" is highlighted and the field is hidden, so the restored
  // 3.0 cannot be seen.
  const Case cases[] = {
      {{{"p1_compiler_count", 6.9}}, "6", true},     // resumed: a floating-point number, truncated
      {{{"p1_compiler_count", 6}}, "", true},        // within a run: the field starts empty
      {{{"compilerCalculation", true}, {"p1_compiler_count", 3.0}}, "", false},
      {{{"p1_compiler_count", 1e300}}, "", true},    // absurd: ignored
  };
  for (const auto& c : cases) {
    Screen s{SizingCompilers()};
    s.init().send(ReceiveDataMsg{c.data});
    const std::string v = s.view();
    EXPECT_EQ(shows(v, "[*] No, I am unsure"), !c.fieldShown);
    EXPECT_EQ(shows(v, "Enter the number of compilers to add.\n"), c.fieldShown);
    if (c.fieldShown) {
      const std::string label = "Enter the number of compilers to add.\n";
      const auto at = v.find(label) + label.size();
      // Takes the text between the label and the next newline; trailing spaces are dropped before
      // comparing.
      std::string line = v.substr(at, v.find('\n', at) - at);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      EXPECT_EQ(line, c.field);
    }
  }
}

TEST_F(SizingCompilersTest, TheFieldTakesKeysOnlyWhileShownAndTheMessageStays) {
  Screen s{SizingCompilers()};
  // The '2' is typed while "No" hides the field, so it never reaches it; the two backspaces must
  // leave the field empty for ENTER to be refused.
  s.init().type("1").key("down").type("2").key("up").type("x3");
  s.key("backspace").key("backspace").key("enter");
  EXPECT_TRUE(shows(s.view(), kCountMessage));
  s.type("5");
  // Nothing in the screen clears the validation flag once it is set, so a valid count alone does
  // not hide the message.
  EXPECT_TRUE(shows(s.view(), kCountMessage));  // until the screen is left
  s.key("ctrl+b");
  const auto saves = s.deliveredOf<SaveDataMsg>();
  // The refused ENTER saved nothing, so ctrl+b's save is the only one and carries the typed 5.
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(readInt(saves.front().values, "p1_compiler_count"), 5);
  EXPECT_EQ(s.deliveredOf<PrevScreenMsg>().size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
