/*
 * Checks the compiler sizing calculation two ways. A table calls recommendedCompilers directly.
 * The screen is then driven through Headless by typing, sending keys and inspecting the view text
 * and the SaveDataMsg, NextScreenMsg, PrevScreenMsg and GoToWarningScreenMsg messages it delivers.
 * The fixture fixes a 100x30 terminal so that the layout is stable, and resets the size
 * afterwards.
 */
#include "wizard/screens/sizing/compiler_calculation.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using Calc = Headless<CompilerCalculation>;

class CompilerCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
};

bool shows(const std::string& view, const std::string& text) { return view.find(text) != std::string::npos; }

// What follows `label` on its line, blanks (the cursor cell) trimmed.
std::string after(const std::string& view, const std::string& label) {
  // If the label is absent, "<missing>" is returned, so a lost label fails a comparison with ""
  // instead of passing it.
  auto at = view.find(label);
  if (at == std::string::npos) return "<missing>";
  at += label.size();
  // On the last line find gives npos, and substr clamps the too-large length to the end of the
  // view.
  std::string rest = view.substr(at, view.find('\n', at) - at);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return rest;
}

// Types the three figures, from the nodes field down.
Calc& fill(Calc& c, const char* nodes, const char* cores, const char* interval) {
  // The final "down" wraps focus from the interval field back to nodes, because down cycles
  // through the three fields.
  c.type(nodes).key("down").type(cores).key("down").type(interval).key("down");
  return c;
}

std::optional<int> savedCount(const Calc& c) {
  auto saves = c.deliveredOf<SaveDataMsg>();
  // Anything other than exactly one save gives nullopt, so a doubled save fails the comparison
  // too.
  if (saves.size() != 1) return std::nullopt;
  return readInt(saves.front().values, "p1_suggested_compiler_count");
}

TEST(RecommendedCompilers, Examples) {
  struct Case {
    const char *n, *c, *i;
    int want;
  };
  // For 20000/4/30: per compiler is 4*30*60 = 7200, the work is 20000*10 = 200000, 200000/7200 =
  // 27, and 27 plus 27*30/100 = 8 gives 35. For -50 the quotient is 0, which is raised to 1.
  const Case cases[] = {
      {"2000", "4", "30", 2},
      {"20000", "4", "30", 35},
      {"19999", "4", "30", 35},
      {"20000", "8", "30", 16},
      {"30000", "8", "15", 53},
      {"", "4", "30", 1},   // no nodes: at least one compiler
      {"-50", "4", "30", 1},
      {"2000", "", "30", -1},
      {"2000", "4", "", -1},
      {"2000", "0", "30", -1},
      {"+2000", "+4", "+30", 2},
      {"2000", "-4", "-30", 2},
      // Products past the 64-bit range are not wrapped: 2^32 * 2^32 wraps to 0.
      {"2000", "4294967296", "4294967296", -1},
      {"922337203685477580", "4", "30", -1},  // N x 10 overflows
      {"999999999999999999", "4", "30", -1},  // an 18-digit count: too many compilers for an int
      {"99999999999999999999", "4", "30", 1},  // does not parse: counts as 0
  };
  // On failure the three inputs are printed, since the cases have no names.
  for (const auto& c : cases) {
    EXPECT_EQ(recommendedCompilers(c.n, c.c, c.i), c.want) << c.n << " " << c.c << " " << c.i;
  }
}

TEST_F(CompilerCalculationTest, ShowsTheCountAndSavesItOnEnter) {
  Calc c{CompilerCalculation()};
  c.init();
  // 19999 nodes gives 199990/7200 = 27, plus 8, so 35: the same as 20000.
  fill(c, "19999", "4", "30");
  EXPECT_TRUE(shows(c.view(), "Number of nodes: 19999"));
  EXPECT_TRUE(shows(c.view(), "Number of compilers to add: 35"));
  c.key("enter");
  EXPECT_EQ(savedCount(c), 35);
  EXPECT_EQ(c.deliveredOf<NextScreenMsg>().size(), 1u);
}

TEST_F(CompilerCalculationTest, AnIncompleteFormIsRefusedUntilTheFieldsGiveACount) {
  Calc c{CompilerCalculation()};
  c.init();
  fill(c, "19999", "4", "30");
  // Focus is back on the nodes field: up reaches the interval field.
  c.key("up").key("backspace").key("backspace");
  EXPECT_EQ(after(c.view(), "Number of compilers to add:"), "");
  EXPECT_FALSE(shows(c.view(), "Fill out all 3 fields"));
  // ENTER with a count of -1 only sets the message; it neither saves nor moves on.
  c.key("enter");
  EXPECT_TRUE(shows(c.view(), "- Fill out all 3 fields to calculate number of compilers."));
  EXPECT_TRUE(c.deliveredOf<SaveDataMsg>().empty());
  EXPECT_TRUE(c.deliveredOf<NextScreenMsg>().empty());
  c.type("0");
  EXPECT_TRUE(shows(c.view(), "Fill out all 3 fields")) << "a zero interval still gives no count";
  // An interval of 15 gives 4*15*60 = 3600, 199990/3600 = 55, and 55 plus 1650/100 = 16 gives 71.
  c.key("backspace").type("15");
  EXPECT_TRUE(shows(c.view(), "Number of compilers to add: 71"));
  EXPECT_FALSE(shows(c.view(), "Fill out all 3 fields")) << "the message would contradict the count beside it";
  c.key("backspace").key("backspace");
  EXPECT_FALSE(shows(c.view(), "Fill out all 3 fields")) << "it comes back only with the next refused ENTER";
  c.key("enter");
  EXPECT_TRUE(shows(c.view(), "Fill out all 3 fields"));
}

TEST_F(CompilerCalculationTest, BackAndExitSaveWhateverTheCountIs) {
  for (const char* key : {"ctrl+b", "ctrl+e"}) {
    SCOPED_TRACE(key);
    Calc c{CompilerCalculation()};
    // With only the nodes typed, cores is 0, so -1 is what gets saved.
    c.init().type("2000").key(key);
    EXPECT_EQ(savedCount(c), -1);
    EXPECT_EQ(c.deliveredOf<PrevScreenMsg>().size() + c.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
  }
}

TEST_F(CompilerCalculationTest, OnlyDigitsAreTakenAndFocusCycles) {
  Calc c{CompilerCalculation()};
  // The digit validator drops the letter and the inner "-"; three downs cycle back to the nodes
  // field.
  c.init().type("2a0-0").key("down").key("down").key("down").type("1");
  EXPECT_TRUE(shows(c.view(), "Number of nodes: 2001"));  // "-" is refused past the start, letters always
  c.key("down").type("x8");
  EXPECT_TRUE(shows(c.view(), "per compiler: 8"));
  c.key("down").type("30");
  EXPECT_TRUE(shows(c.view(), "(minutes): 30"));
}

TEST_F(CompilerCalculationTest, EveryVisitStartsEmpty) {
  Calc c{CompilerCalculation()};
  Values data{{"p1_suggested_compiler_count", 12}, {kCurrentStepKey, 4}, {kTotalStepsKey, 20}};
  // The received count 12 is ignored by the screen; the step numbers go to the frame, and step 4
  // of 20 is asserted as 20%.
  c.init().send(ReceiveDataMsg{data});
  const std::string v = c.view();
  EXPECT_TRUE(shows(v, "Install - Compilers"));
  EXPECT_TRUE(shows(v, "Progress: 20%"));
  EXPECT_FALSE(shows(v, "12"));
  c.key("ctrl+h");
  EXPECT_TRUE(shows(c.view(), "Install - Compilers - Help"));
  // While the help page is open the frame consumes the key, so no field receives it.
  c.key("5");  // closes the page, reaches no field
  EXPECT_EQ(after(c.view(), "Number of nodes:"), "");
}

}  // namespace
}  // namespace otx::wizard
