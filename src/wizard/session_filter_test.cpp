/*
 * Drives a real `MainModel` headlessly with the session filter installed. The first test checks
 * that nothing is written before the quit and that the written record hides and seals the
 * password. The second covers a quit before any workflow starts and a model of another kind.
 */
#include "wizard/session_filter.h"

#include <gtest/gtest.h>

#include "base/crypto.h"
#include "support/headless.h"
#include "wizard/main_model.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/session_record.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

KeySource key() {
  // A fixed key of the required size, so sealing and loading use the same key.
  return []() -> Result<std::string> { return std::string(crypto::kKeySize, 'q'); };
}

// One install workflow with a single probe step, and a config naming "run.log" for the filter's
// warnings.
tea::Model wizardModel() {
  auto table = std::make_shared<WorkflowTable>();
  (*table)[kInstallWorkflow] = makeWorkflow(
      kInstallWorkflow, {Stage{.steps = {Step{.screen = testing::probe("step")}}}});
  EntryScreens entry{.choice = [] { return testing::probe("choice"); },
                     .exitWarning = [] { return testing::probe("warning"); },
                     .sessionList = [] { return testing::probe("sessions"); }};
  return tea::Model(MainModel(table, entry, {{kConfigKey, StringMap{{kConfigLogFile, "run.log"}}}}));
}

TEST(SessionFilterTest, QuitWritesTheRecordWithTheWorkflowAndSealedPassword) {
  testing::TempWorkDir dir;
  otx::testing::Headless<tea::Model> d(wizardModel());
  d.setFilter(sessionFilter(key(), ".lastsession"));
  d.init().send(SaveDataMsg{{{"sshPassword", std::string("hunter2")}}});
  d.send(SetWorkflowMsg{kInstallWorkflow}).send(tea::KeyMsg{"x"});
  // Saving data, setting a workflow and pressing a key are not quits, so no record exists yet.
  EXPECT_FALSE(std::filesystem::exists(".lastsession"));

  d.run(tea::quit());
  EXPECT_TRUE(d.quitRequested());
  const std::string text = testing::readText(".lastsession");
  // The plain password must not appear in the written text.
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_NE(text.find("\"workflow\": \"qxInstall\""), std::string::npos);
  // The record is written private to its owner.
  EXPECT_EQ(testing::modeOf(".lastsession"), 0600u);
  // Loading with the same key recovers the password, which shows it was sealed rather than
  // dropped.
  auto loaded = loadSession(".lastsession", {.key = key(), .log = {}});
  ASSERT_TRUE(loaded);
  EXPECT_EQ(readText(*loaded, "sshPassword"), "hunter2");
  // The store still reports the single step, so writing the record left the model's store
  // unchanged.
  EXPECT_EQ(readInt(d.model().as<MainModel>()->store(), kTotalStepsKey), 1);
}

TEST(SessionFilterTest, QuittingBeforeAnyWorkflowRecordsAnEmptyOne) {
  testing::TempWorkDir dir;
  otx::testing::Headless<tea::Model> d(wizardModel());
  // A record path in a missing subfolder has that folder created by the save.
  d.setFilter(sessionFilter(key(), "sub/record"));
  d.init().run(tea::quit());
  // With no workflow chosen, the record still holds an empty workflow name.
  EXPECT_NE(testing::readText("sub/record").find("\"workflow\": \"\""), std::string::npos);

  // Other programs' models pass through untouched.
  otx::testing::Headless<tea::Model> other(testing::probe("plain"));
  other.setFilter(sessionFilter(key(), "other-record")).run(tea::quit());
  EXPECT_TRUE(other.quitRequested());
  // A model that is not a `MainModel` quits without any record.
  EXPECT_FALSE(std::filesystem::exists("other-record"));
}

}  // namespace
}  // namespace otx::wizard
