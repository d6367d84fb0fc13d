// The sizing stage on the real install table: which screens each answer
// brings, and the summary they end on.

#include <gtest/gtest.h>

#include "base/crypto.h"
#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/screens/screen_set.h"
#include "wizard/session_test_util.h"
#include "wizard/toolkit/layout.h"
#include "wizard/wizard.h"

namespace otx::wizard {
namespace {

using Driver = otx::testing::Headless<tea::Model>;

// Uses real step screens on the real install table, except that the entry screens and the version
// step are probes. The walk therefore ends at a screen whose whole view is "version". The key is a
// fixed string of the required size.
WizardParts sizingParts() {
  WizardParts parts;
  parts.entry = {.choice = [] { return testing::probe("choice"); },
                 .exitWarning = [] { return testing::probe("warning"); },
                 .sessionList = [] { return testing::probe("sessions"); }};
  parts.steps = [real = stepScreens()](ScreenId id, Mode mode) -> std::optional<tea::Model> {
    if (id == ScreenId::kVersion) return testing::probe("version");
    return real(id, mode);
  };
  parts.conditions.runnerUnusable = [] { return false; };
  parts.key = []() -> Result<std::string> { return std::string(crypto::kKeySize, 'k'); };
  return parts;
}

// A title ends at the first double space in the view.
std::string titleOf(const std::string& view) { return view.substr(0, view.find("  ")); }
// The title, and which of the two compiler screens shows (they share it).
std::string screenOf(const std::string& view) {
  return titleOf(view) + (view.find("Number of CPU cores") != std::string::npos ? " (calculation)" : "");
}

TEST(SizingWalkTest, EachNodeClassTakesItsOwnSteps) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;   // from the node-count screen to ENTER on the summary
    std::vector<std::string> titles;  // the screens passed on the way
    const char* summary;
  };
  // Small: ENTER keeps the first row, and down answers No to disaster recovery. Medium: down picks
  // up to 20,000 nodes, ENTER keeps Yes, and "1" is the compiler count. Large: up wraps to more
  // than 20,000 nodes, and down on the compilers screen answers unsure. That answer saves a count
  // of 0 from the empty field, which the summary skips, so only the calculated 35 is listed: 4
  // fixed servers plus 35 gives 39.
  const Case cases[] = {
      {"small, no disaster recovery",
       {"enter", "down", "enter"},
       {"Install - Managing nodes", "Install - Disaster recovery", "Install - Summary of infrastructure requirements"},
       "1 primary server\nTotal = 1 QX infrastructure node\n"},
      {"medium, one compiler typed",
       {"down", "enter", "enter", "1", "enter"},
       {"Install - Managing nodes", "Install - Disaster recovery", "Install - Compilers",
        "Install - Summary of infrastructure requirements"},
       "1 primary server\n1 primary server replica\n1 compiler\nTotal = 3 QX infrastructure nodes\n"},
      {"large, compilers calculated",
       {"up", "enter", "enter", "down", "enter", "20000", "down", "4", "down", "30", "enter"},
       {"Install - Managing nodes", "Install - Disaster recovery", "Install - Compilers", "Install - Compilers (calculation)",
        "Install - Summary of infrastructure requirements"},
       "1 primary server\n1 database server\n1 primary server replica\n1 database server replica\n35 compilers\n"
       "Total = 39 QX infrastructure nodes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    noteTerminalSize(100, 30);
    testing::TempWorkDir dir;
    Driver d(tea::Model(startingModel("v1.3.18", "OTXLog_1.log", sizingParts())));
    d.init().send(SetWorkflowMsg{kInstallWorkflow});
    std::vector<std::string> seen{screenOf(d.view())};
    for (const auto& k : c.keys) {
      // Multi-character entries that start with a digit are typed as text; a single "1" goes
      // through as a key, which the medium case expects the count field to take.
      if (k.size() > 1 && std::isdigit(static_cast<unsigned char>(k[0]))) {
        d.type(k);
      } else {
        d.key(k);
      }
      // A screen is recorded only when its label changes, so keys that stay on one screen add
      // nothing.
      if (const std::string now = screenOf(d.view()); now != seen.back()) seen.push_back(now);
    }
    EXPECT_EQ(seen, c.titles);
    EXPECT_NE(d.view().find(c.summary), std::string::npos) << d.view();
    // ENTER on the summary reaches the version probe, and the title expected after ctrl+b shows
    // that going back lands on the summary again.
    d.key("enter");
    EXPECT_EQ(d.view(), "version");
    d.key("ctrl+b");
    EXPECT_EQ(titleOf(d.view()), "Install - Summary of infrastructure requirements");
    noteTerminalSize(0, 0);
  }
}

}  // namespace
}  // namespace otx::wizard
