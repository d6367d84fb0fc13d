// The whole engine headless: the main model as a run starts, the quit filter,
// and a second run resuming the record the first one left.

#include <gtest/gtest.h>

#include "base/crypto.h"
#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/session_catalog.h"
#include "wizard/session_filter.h"
#include "wizard/session_record.h"
#include "wizard/session_test_util.h"
#include "wizard/wizard.h"

namespace otx::wizard {
namespace {

using Driver = otx::testing::Headless<tea::Model>;

// Every screen is a probe whose view is its label, so d.view() names the screen on top. Only the
// version, nodes and summary steps get a screen; returning nullopt for the rest has the
// ScreenSource shape that leaves a step out of its workflow. The key is kKeySize copies of
// keyFill, so two fills give two different keys, as two users would have. runnerUnusable is false,
// so runner-install steps stay hidden.
WizardParts standIns(char keyFill) {
  WizardParts parts;
  parts.entry = {.choice = [] { return testing::probe("choice"); },
                 .exitWarning = [] { return testing::probe("warning"); },
                 .sessionList = [] { return testing::probe("sessions"); }};
  parts.steps = [](ScreenId id, Mode) -> std::optional<tea::Model> {
    if (id == ScreenId::kVersion) return testing::probe("version");
    if (id == ScreenId::kManagingNodes) return testing::probe("nodes");
    if (id == ScreenId::kSummary) return testing::probe("summary");
    return std::nullopt;
  };
  parts.conditions.runnerUnusable = [] { return false; };
  parts.key = [keyFill]() -> Result<std::string> { return std::string(crypto::kKeySize, keyFill); };
  return parts;
}

// The filter is set before init so that every message, the final quit included, passes through it;
// the tests expect a session record on disk once a run quits.
Driver start(const WizardParts& parts) {
  Driver d(tea::Model(startingModel("v1.3.18", "OTXLog_1.log", parts)));
  d.setFilter(sessionFilter(parts.key, kSessionRecordPath));
  d.init();
  return d;
}

// Assumes the top model is a MainModel: the result of as<> is dereferenced without a check.
const MainModel& mainOf(const Driver& d) { return *d.model().as<MainModel>(); }

TEST(WizardEngineTest, QuitThenResumeLandsOnTheVersionStepWithThePassword) {
  testing::TempWorkDir dir;
  const auto parts = standIns('k');
  {
    auto d = start(parts);
    EXPECT_EQ(d.view(), "choice");
    EXPECT_EQ(readStringMap(mainOf(d).store(), kConfigKey)->at(kConfigVersion), "v1.3.18");
    d.send(SetWorkflowMsg{kInstallWorkflow});
    d.send(SaveDataMsg{{{"sshPassword", std::string("pw")}, {"p1_compiler_count", 3}}});
    d.key("enter");
    EXPECT_EQ(d.view(), "version");
    d.key("ctrl+e").run(tea::quit());
    ASSERT_TRUE(d.quitRequested());
  }
  // The first driver has left scope here; the record it wrote must already be listed.
  ASSERT_TRUE(hasSessions());

  auto d = start(parts);
  auto loaded = loadSession(listSessions().front().path, {.key = parts.key, .log = {}});
  ASSERT_TRUE(loaded);
  // Puts the session list on top, as when the operator picks a record from it; the resume must
  // clear it, hence overlayCount 0 below.
  d.send(GotoSubscreenMsg{testing::probe("sessions")});
  d.run(resumeCmd(kSessionRecordPath, loaded));
  EXPECT_EQ(d.view(), "version");
  EXPECT_EQ(mainOf(d).overlayCount(), 0u);
  EXPECT_EQ(mainOf(d).workflowName(), kInstallWorkflow);
  // Step 2: the nodes step takes 1, the counter rises once at the end of its stage, and version,
  // the first step of the next stage, takes 2.
  EXPECT_EQ(readInt(mainOf(d).store(), kCurrentStepKey), 2);
  EXPECT_EQ(readText(mainOf(d).store(), "sshPassword"), "pw");
  EXPECT_EQ(readNumber(mainOf(d).store(), "p1_compiler_count"), 3.0);
  d.key("ctrl+b");
  EXPECT_EQ(d.view(), "nodes");
}

TEST(WizardEngineTest, ARecordFromAnotherUserResumesWithoutThePassword) {
  testing::TempWorkDir dir;
  {
    auto d = start(standIns('k'));
    d.send(SaveDataMsg{{{"sshPassword", std::string("pw")}}}).run(tea::quit());
  }
  const auto other = standIns('o');
  std::vector<std::string> warnings;
  // The record was written under the 'k' key and is read under 'o': the load still succeeds, but
  // the test expects the password gone and exactly one warning logged.
  auto loaded = loadSession(kSessionRecordPath,
                            {.key = other.key, .log = [&](const std::string& l) { warnings.push_back(l); }});
  ASSERT_TRUE(loaded);
  auto d = start(other);
  d.run(resumeCmd(kSessionRecordPath, loaded));
  EXPECT_EQ(d.view(), "choice");  // no workflow was running: none is started
  EXPECT_FALSE(mainOf(d).store().contains("sshPassword"));
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
