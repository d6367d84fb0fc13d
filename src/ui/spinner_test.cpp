#include "ui/spinner.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace otx::ui {
namespace {

using otx::testing::Headless;

TEST(Spinner, ShowsItsFramesInTurnAtItsRate) {
  Headless<Spinner> h{Spinner(spinners::points())};
  EXPECT_EQ(h.view(), "∙∙∙");
  h.init();
  const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / 7));
  h.advance(interval - std::chrono::milliseconds(1));
  EXPECT_EQ(h.view(), "∙∙∙");
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    h.advance(interval);
    seen.push_back(h.view());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"●∙∙", "∙●∙", "∙∙●", "∙∙∙", "●∙∙"}));
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Spinner, AStartedTwiceSpinnerStillAdvancesOneFramePerTick) {
  Headless<Spinner> h{Spinner(spinners::line())};
  h.init();
  h.run(h.model().tick());
  ASSERT_EQ(h.pendingTicks(), 2u);
  h.tick();
  EXPECT_EQ(h.model().frameIndex(), 1u);
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Spinner, IgnoresTicksOfOtherSpinnersAndOldTicks) {
  Spinner a(spinners::line());
  Spinner b(spinners::line());
  ASSERT_NE(a.id(), b.id());
  const auto now = std::chrono::steady_clock::now();
  EXPECT_FALSE(a.update(SpinnerTickMsg{b.id(), 0, now}));
  EXPECT_EQ(a.frameIndex(), 0u);
  EXPECT_TRUE(a.update(SpinnerTickMsg{a.id(), 0, now}));
  EXPECT_EQ(a.frameIndex(), 1u);
  EXPECT_FALSE(a.update(SpinnerTickMsg{a.id(), 0, now}));  // already handled
  EXPECT_EQ(a.frameIndex(), 1u);
}

TEST(Spinner, NothingToAnimateGivesNoTicks) {
  EXPECT_FALSE(Spinner(SpinnerFrames{{"*"}, 10}).init());
  EXPECT_FALSE(Spinner(SpinnerFrames{{"a", "b"}, 0}).init());
  EXPECT_EQ(Spinner(SpinnerFrames{{}, 10}).view(), "");
}

}  // namespace
}  // namespace otx::ui
