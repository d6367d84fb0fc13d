// The install workflow on its real screens, from the node-count screen to the
// review: which steps each sizing answer and SSH choice bring, the step
// numbers shown, the review's lines, and walking back and forth again.

#include <gtest/gtest.h>

#include <algorithm>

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

using Driver = otx::testing::Headless<MainModel>;

// Replaces the entry screens with probes so that only the real step screens are walked. It
// supplies a key of kKeySize 'k' bytes in place of a generated one.
WizardParts installParts() {
  WizardParts parts;
  parts.entry = {.choice = [] { return testing::probe("choice"); },
                 .exitWarning = [] { return testing::probe("warning"); },
                 .sessionList = [] { return testing::probe("sessions"); }};
  parts.steps = stepScreens();
  parts.conditions.runnerUnusable = [] { return false; };
  parts.key = []() -> Result<std::string> { return std::string(crypto::kKeySize, 'k'); };
  return parts;
}

// Matches anywhere in the rendered view, so a text found in the key help or body counts as shown.
bool shows(const Driver& d, const std::string& text) { return d.view().find(text) != std::string::npos; }

// The row picked on the node-count step: small is the first row, medium is one row down and large
// is reached with "up".
enum class Nodes { kSmall, kMedium, kLarge };

// Answers the step on screen. With `typing` false the stored answers are
// taken as they are (a second pass after walking back).
void answer(Driver& d, Nodes nodes, bool dr, bool ssh, bool typing) {
  // When `typing` is false nothing is typed and the screen's stored value is confirmed as it is.
  auto field = [&](const std::string& text, const char* confirm) {
    if (typing) d.type(text);
    d.key(confirm);
  };
  // Dispatch is by the step number on screen; several screens can share one number, as step 8 does
  // below.
  switch (d.model().currentStepNumber()) {
    case 1:
      if (nodes != Nodes::kSmall) d.key(nodes == Nodes::kMedium ? "down" : "up");
      d.key("enter");
      break;
    case 2:
      if (!dr) d.key("down");
      d.key("enter");
      break;
    case 3: field("2", "enter"); break;
    // Picks the second version row; the walk test later expects that version in the store.
    case 6: d.key("down").key("enter"); break;  // 2023.8.11
    case 7: d.key("enter"); break;              // air-gapped
    // The SSH choice, username and password screens all show step 8, so the screen is told apart
    // by its text.
    case 8:
      if (shows(d, "Enter your SSH username:")) {
        field("admin", "enter");
      } else if (shows(d, "Use an SSH password.")) {
        field("pw", "enter");
      } else {
        // On the second pass the stored SSH choice is already highlighted, so pressing down again
        // would flip it.
        if (!ssh && typing) d.key("down");
        d.key("enter");
      }
      break;
    case 9: field("primary.example.com", "enter"); break;
    // The DNS alt names (10) and compiler (14) steps are confirmed with ctrl+n rather than enter.
    case 10: field("qx.example.com", "ctrl+n"); break;
    case 11: field("replica.example.com", "enter"); break;
    case 12: field("db.example.com", "enter"); break;
    case 13: field("dbr.example.com", "enter"); break;
    case 14: field("c1.example.com", "ctrl+n"); break;
    default: d.key("enter"); break;
  }
}

// Answers steps until the review shows; the step numbers passed, in order.
std::vector<int> walkToReview(Driver& d, Nodes nodes, bool dr, bool ssh, bool typing) {
  std::vector<int> seen;
  // The 30-step cap ends a walk that never reaches the review instead of looping forever.
  for (int i = 0; i < 30 && !shows(d, "Review and install"); ++i) {
    const int step = d.model().currentStepNumber();
    // Consecutive repeats are collapsed, so the several step-8 screens record as a single 8.
    if (seen.empty() || seen.back() != step) seen.push_back(step);
    answer(d, nodes, dr, ssh, typing);
  }
  // Adds the review's own step number, 15, which the loop stops before recording.
  seen.push_back(d.model().currentStepNumber());
  return seen;
}

TEST(PlanningWalkTest, EachNodeClassDisasterRecoveryAndSshChoiceTakesItsOwnSteps) {
  struct Case {
    const char* name;
    Nodes nodes;
    bool dr;
    bool ssh;
    std::vector<int> steps;
    std::vector<std::string> shown;   // review lines
    std::vector<std::string> absent;  // not in the review
  };
  // Step 3 appears only for medium and large, 11 only with disaster recovery, 12 and 13 only for
  // large, and 14 for medium and large. No case passes step 4. The absent lists check that skipped
  // answers leave no review line.
  const Case cases[] = {
      {"small, no disaster recovery, no SSH", Nodes::kSmall, false, false, {1, 2, 5, 6, 7, 8, 9, 10, 15},
       {"Quarion version: 2023.8.11", "Air-gapped installation: true", "Primary server: primary.example.com",
        "DNS alt names: qx.example.com"},
       {"replica", "SSH username", "Compiler", "Database"}},
      {"small, disaster recovery, SSH", Nodes::kSmall, true, true, {1, 2, 5, 6, 7, 8, 9, 10, 11, 15},
       {"Primary server replica: replica.example.com", "SSH username: admin"},
       {"Compiler", "Database", "SSH key file path"}},
      {"medium, no disaster recovery, SSH", Nodes::kMedium, false, true, {1, 2, 3, 5, 6, 7, 8, 9, 10, 14, 15},
       {"Compiler: c1.example.com", "SSH username: admin"}, {"replica", "Database"}},
      {"medium, disaster recovery, no SSH", Nodes::kMedium, true, false, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 14, 15},
       {"Primary server replica: replica.example.com", "Compiler: c1.example.com"}, {"SSH", "Database"}},
      {"large, disaster recovery, SSH", Nodes::kLarge, true, true,
       {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {"Primary server replica: replica.example.com", "Compiler: c1.example.com",
        "Database server: db.example.com", "Database server replica: dbr.example.com", "SSH username: admin"},
       {}},
      {"large, no disaster recovery, no SSH", Nodes::kLarge, false, false, {1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 14, 15},
       {"Compiler: c1.example.com", "Database server: db.example.com"}, {"replica", "SSH"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    noteTerminalSize(100, 30);
    testing::TempWorkDir dir;
    // Each case starts a fresh model in its own temporary working directory on a 100x30 terminal.
    // The size is set back with 0,0 at the end of the case.
    Driver d(startingModel("v1.3.18", "OTXLog_1.log", installParts()));
    d.init().send(SetWorkflowMsg{kInstallWorkflow});
    EXPECT_EQ(walkToReview(d, c.nodes, c.dr, c.ssh, true), c.steps);
    EXPECT_TRUE(shows(d, "Install - Review and install")) << d.view();
    for (const auto& line : c.shown) EXPECT_TRUE(shows(d, line)) << line << "\n" << d.view();
    // Only the text above the closing paragraph is searched, so words in the closing text or key
    // help can't match an absent line.
    const std::string review = d.view().substr(0, d.view().find("The installation process"));
    for (const auto& text : c.absent) EXPECT_EQ(review.find(text), std::string::npos) << text << "\n" << review;

    // Back to the download mode step: the skipped steps stay skipped, and
    // each screen shows what was stored.
    const std::string before = d.view();
    std::vector<int> back;
    // Presses back until step 7, the download mode step; 20 presses is a cap in case it is never
    // reached.
    for (int i = 0; i < 20 && d.model().currentStepNumber() > 7; ++i) {
      d.key("ctrl+b");
      const int step = d.model().currentStepNumber();
      if (back.empty() || back.back() != step) back.push_back(step);
    }
    ASSERT_EQ(d.model().currentStepNumber(), 7);
    EXPECT_TRUE(shows(d, "[*] Yes, I require an air-gapped install."));
    // Example: for steps {1,2,5,6,7,8,9,10,15} the forward tail is {7,8,9,10,15}. Walking back
    // from 15 must pass 10, 9, 8, 7, which is the reversed tail without its first element (15).
    const std::vector<int> forwardAgain(std::find(c.steps.begin(), c.steps.end(), 7), c.steps.end());
    EXPECT_EQ(back, std::vector<int>(forwardAgain.rbegin() + 1, forwardAgain.rend()));
    EXPECT_EQ(walkToReview(d, c.nodes, c.dr, c.ssh, false), forwardAgain);
    // Confirming the stored answers without typing must rebuild exactly the same review, so
    // nothing is lost or duplicated by walking back.
    EXPECT_EQ(d.view(), before);
    EXPECT_EQ(readText(d.model().store(), "download_mode"), "sarvikhost");
    EXPECT_EQ(readText(d.model().store(), "version"), "2023.8.11");
    noteTerminalSize(0, 0);
  }
}

// Back from the version step (6) skips step 4 and lands on the sizing summary at step 5.
TEST(PlanningWalkTest, BackFromTheVersionStepReturnsToTheSizingReview) {
  noteTerminalSize(100, 30);
  testing::TempWorkDir dir;
  Driver d(startingModel("v1.3.18", "OTXLog_1.log", installParts()));
  d.init().send(SetWorkflowMsg{kInstallWorkflow});
  while (d.model().currentStepNumber() < 6) answer(d, Nodes::kLarge, false, false, true);
  EXPECT_TRUE(shows(d, "Install - Version"));
  d.key("ctrl+b");
  EXPECT_EQ(d.model().currentStepNumber(), 5);
  EXPECT_TRUE(shows(d, "Install - Summary of infrastructure requirements"));
  noteTerminalSize(0, 0);
}

}  // namespace
}  // namespace otx::wizard
