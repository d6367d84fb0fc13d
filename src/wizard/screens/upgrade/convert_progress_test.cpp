/*
 * Tests the conversion progress step by running its screen headless against a fake plan runner
 * that replays canned output lines and an exit status. Each test builds a Conversion, which starts
 * the screen and delivers the stored values. It then checks what the runner recorded (arguments
 * and saved parameter records) and which messages the screen delivered. One test covers a
 * successful run that moves on. The other covers a failed run whose overlay retries by returning
 * to the conversion question and closing the overlays.
 */
#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/params_document.h"
#include "wizard/run/plan_run_test_util.h"
#include "wizard/screens/run/run_failure.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/convert_progress.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::FakeRunner;
using testing::shows;

using ConvertProgressTest = testing::ScreenTest;

// The values the screen asks for. The SSH password is expected back as the runner's last argument,
// and step 4 of 8 is what gives "Progress: 50%".
Values convertValues() {
  return {{"primary_host", std::string("qx1.example.test")},
          {kSshPasswordKey, std::string("pw")},
          {kCurrentStepKey, 4},
          {kTotalStepsKey, 8},
          {kConfigKey, StringMap{{kConfigLogFile, "OTXLog_1.log"}}}};
}

struct Conversion {
  FakeRunner runner;
  Headless<PlanRunScreen> h;
  // runner is declared before h, so it is built first and hooks(runner) reads the configured fake.
  Conversion(std::vector<std::string> lines, int status)
      : runner(make(std::move(lines), status)), h(convertProgressScreen(hooks(runner))) {
    // Delivering the data answer is what starts the run, so every assertion can read the runner's
    // record right after construction.
    h.init().send(ReceiveDataMsg{convertValues()});
  }
  static FakeRunner make(std::vector<std::string> lines, int status) {
    FakeRunner r;
    r.lines = std::move(lines);
    r.status = status;
    return r;
  }
  static RunHooks hooks(const FakeRunner& r) {
    auto h = r.hooks();
    // filterParams narrows the values passed to the plan, which is why argument 4 holds only
    // primary_host.
    h.paramsFilter = [](const Values& v) { return filterParams(v); };
    return h;
  }
};

TEST_F(ConvertProgressTest, ASuccessfulConversionMovesOnAndKeepsTheStep) {
  std::vector<std::string> lines;
  // Thirty pairs give sixty milestone lines.
  for (int i = 0; i < 30; ++i) {
    lines.push_back("Starting step " + std::to_string(i));
    lines.push_back("Finished step " + std::to_string(i));
  }
  // A failure-looking line in a run that exits 0: it must neither fail the run nor appear in the
  // view.
  lines.push_back("Failed to reach a mirror, retrying");
  Conversion c(lines, 0);
  // The arguments of the first runner call.
  const auto& args = c.runner.record->args.at(0);
  EXPECT_EQ((std::vector<std::string>(args.begin(), args.begin() + 3)),
            (std::vector<std::string>{"plan", "run", "qxadm::convert"}));
  EXPECT_EQ(args.at(4), R"({"primary_host":"qx1.example.test"})");
  EXPECT_EQ(args.back(), "pw");
  ASSERT_EQ(c.runner.record->saved.size(), 1u);
  EXPECT_TRUE(c.runner.record->saved[0].first.starts_with("data/success_convert_"));
  // The saved record holds a single parameter.
  EXPECT_EQ(c.runner.record->saved[0].second.size(), 1u);

  EXPECT_EQ(c.h.deliveredOf<NextScreenMsg>().size(), 1u);
  EXPECT_TRUE(c.h.deliveredOf<GotoSubscreenMsg>().empty());
  // Sixty milestones against a total of 54: the bar stops one short of full.
  const auto& bar = c.h.model().run()->bar();
  EXPECT_EQ(bar.totalProgress(), 54);
  EXPECT_EQ(bar.currentProgress(), 54);
  // Two ticks let the bar move before its percentage is read.
  c.h.tick().tick();
  EXPECT_LE(bar.percent(), 53.0 / 54.0);
  const auto v = c.h.view();
  EXPECT_TRUE(shows(v, "Upgrade - Converting installation"));
  // Step 4 of 8 is 50%.
  EXPECT_TRUE(shows(v, "Progress: 50%"));
  EXPECT_TRUE(shows(v, " Conversion in progress... "));
  EXPECT_FALSE(shows(v, "Failed to reach a mirror"));
}

TEST_F(ConvertProgressTest, AFailedConversionShowsItsOverlayWhoseRetryReturnsToTheQuestion) {
  // Exit status 2 makes the run a failure, so its record is saved under the fail_convert_ prefix.
  Conversion c({"Starting certificates", "Failed certificates on qx1"}, 2);
  EXPECT_TRUE(c.runner.record->saved.at(0).first.starts_with("data/fail_convert_"));
  ASSERT_NE(c.h.as<PlanRunScreen>(), nullptr);  // the step keeps its run screen
  auto pushed = c.h.deliveredOf<GotoSubscreenMsg>();
  ASSERT_EQ(pushed.size(), 1u);
  ASSERT_NE(pushed[0].subscreen.as<RunFailure>(), nullptr);

  // The pushed overlay is driven as a model of its own.
  Headless<tea::Model> fail{pushed[0].subscreen};
  fail.init();
  const auto v = fail.view();
  EXPECT_TRUE(shows(v, "Progress: Interrupted"));
  EXPECT_TRUE(shows(v, "❌ The conversion could not be completed."));
  EXPECT_TRUE(shows(v, "Failed certificates on qx1"));
  EXPECT_TRUE(shows(v, "To retry conversion"));
  EXPECT_TRUE(shows(v, "The parameters used for this upgrade can be found here:"));
  fail.key("ctrl+r");
  std::vector<std::string> order;
  // Collects the retry's messages in delivery order; a new overlay would show up as "overlay".
  for (const auto& m : fail.delivered()) {
    if (auto* g = std::any_cast<GoToScreenMsg>(&m)) order.push_back("step " + g->screenName);
    if (std::any_cast<ExitSubscreensMsg>(&m)) order.push_back("exit overlays");
    if (std::any_cast<GotoSubscreenMsg>(&m)) order.push_back("overlay");
  }
  // Retry goes back to the conversion question first and only then closes the overlays, with no
  // new overlay pushed.
  EXPECT_EQ(order, (std::vector<std::string>{"step conversionRequired", "exit overlays"}));
}

}  // namespace
}  // namespace otx::wizard
