// The SSH and host steps on the real install table, driven through the
// engine with the real screens and stand-ins for the others.

#include <gtest/gtest.h>

#include <set>

#include "support/headless.h"
#include "wizard/main_model.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/screens/screen_set.h"
#include "wizard/toolkit/layout.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {
namespace {

using Driver = otx::testing::Headless<MainModel>;
using enum ScreenId;

// Builds the main model on the real workflow tables. The SSH and host step screens are real, and
// every other screen is a labelled probe.
MainModel wizardWithHostScreens() {
  const std::set<ScreenId> real = {kSshAccessChoice, kSshUser,        kSshCredentials, kPrimaryServer,
                                   kAltDns,          kPrimaryReplica, kDatabase,       kDatabaseReplica,
                                   kCompilerHosts};
  auto screens = stepScreens();
  auto source = [real, screens](ScreenId id, Mode mode) -> std::optional<tea::Model> {
    if (real.contains(id)) return screens(id, mode);
    return testing::probe("stand-in " + std::to_string(static_cast<int>(id)));
  };
  // The single condition hook answers false throughout, so the tables are built the same way on
  // every run.
  ConditionHooks hooks{.runnerUnusable = [] { return false; }};
  // The entry screens are probes too; these tests never open them.
  EntryScreens entry{.choice = [] { return testing::probe("choice"); },
                     .exitWarning = [] { return testing::probe("warning"); },
                     .sessionList = [] { return testing::probe("sessions"); }};
  return MainModel(std::make_shared<WorkflowTable>(buildWorkflows(source, hooks)), entry);
}

bool shows(const Driver& d, const std::string& text) { return d.view().find(text) != std::string::npos; }

class HostStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
};

// Runs the whole path twice, once with no SSH credentials and once with a password, then walks
// back from the summary.
TEST_F(HostStepsTest, ALargeInstallWalksEveryHostStepAndBack) {
  struct Case {
    const char* what;
    bool ssh;
  };
  for (const auto& c : {Case{"without SSH credentials", false}, Case{"with an SSH password", true}}) {
    SCOPED_TRACE(c.what);
    Driver d(wizardWithHostScreens());
    // These saved answers have to produce a table that holds every host step below, the replica
    // steps included.
    d.init().send(SaveDataMsg{{{"managed_node_count", std::string("20000")}, {"disaster_recovery_enabled", true}}});
    d.send(SetWorkflowMsg{kInstallWorkflow});
    for (int i = 0; i < 10 && !shows(d, "SSH credentials"); ++i) d.key("enter");  // the earlier stand-ins
    EXPECT_EQ(d.model().currentStepNumber(), 8);
    if (c.ssh) {
      d.key("enter");
      EXPECT_TRUE(shows(d, "Enter your SSH username:"));
      d.type("admin").key("enter");
      EXPECT_TRUE(shows(d, "SSH username: admin"));
      // The username and password screens share step 8 with the credentials screen.
      EXPECT_EQ(d.model().currentStepNumber(), 8);
      d.type("pw").key("enter");
    } else {
      // Choosing the second option skips the username and password.
      d.key("down").key("enter");
    }
    const std::pair<const char*, int> steps[] = {
        {"Enter the hostname for your primary server:", 9},
        {"Enter your DNS alt names:", 10},
        {"Enter the hostname for your primary server replica:", 11},
        {"Enter the hostname for your database server:", 12},
        {"Enter the hostname of your database server replica:", 13},
        {"Enter compiler hostnames:", 14},
    };
    for (const auto& [prompt, step] : steps) {
      SCOPED_TRACE(prompt);
      EXPECT_TRUE(shows(d, prompt)) << d.view();
      EXPECT_EQ(d.model().currentStepNumber(), step);
      d.type("h" + std::to_string(step) + ".example.com");
      // The two list screens, steps 10 and 14, move on with CTRL+N because ENTER there adds a new
      // line.
      d.key(step == 10 || step == 14 ? "ctrl+n" : "enter");
    }
    EXPECT_EQ(d.model().currentStepNumber(), 15);
    // The password is stored only on the SSH path.
    EXPECT_EQ(readText(d.model().store(), "sshPassword"), c.ssh ? std::optional<std::string>("pw") : std::nullopt);
    EXPECT_EQ(readStrings(d.model().store(), "compiler_hosts"), (Strings{"h14.example.com"}));

    // Back from the summary: each screen shows what was stored.
    d.key("ctrl+b");
    // The text area renders its prompt with no space before the text, as ">h14...".
    EXPECT_TRUE(shows(d, ">h14.example.com"));
    // Three more steps back go from 14 to 11, the primary replica field, which shows "> " before
    // its stored value.
    d.key("ctrl+b").key("ctrl+b").key("ctrl+b");
    EXPECT_TRUE(shows(d, "> h11.example.com"));
  }
}

}  // namespace
}  // namespace otx::wizard
