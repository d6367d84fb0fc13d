/*
 * Drives spinners through the headless harness or by hand. Checks the frame order at the set's
 * rate, that only a spinner's latest tick advances it, that a copy ignores ticks left by another
 * copy, and that nothing to animate schedules nothing.
 */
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
  // One millisecond short of the 7-per-second interval, no tick has fired, so the first frame
  // still shows.
  h.advance(interval - std::chrono::milliseconds(1));
  EXPECT_EQ(h.view(), "∙∙∙");
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    h.advance(interval);
    seen.push_back(h.view());
  }
  // Each further interval fires one tick. The four frames wrap, so the fifth view is the second
  // frame again, and exactly one next tick stays scheduled.
  EXPECT_EQ(seen, (std::vector<std::string>{"●∙∙", "∙●∙", "∙∙●", "∙∙∙", "●∙∙"}));
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Spinner, AStartedTwiceSpinnerStillAdvancesOneFramePerTick) {
  Headless<Spinner> h{Spinner(spinners::line())};
  h.init();
  // A second start while the first tick is pending leaves two ticks waiting, but only the newer
  // tag is current.
  h.run(h.model().tick());
  ASSERT_EQ(h.pendingTicks(), 2u);
  h.tick();
  // Only the current tick advances, so the frame moves by exactly one and a single chain stays
  // scheduled.
  EXPECT_EQ(h.model().frameIndex(), 1u);
  EXPECT_EQ(h.pendingTicks(), 1u);
}

// The tick message a command delivers.
SpinnerTickMsg tickOf(const tea::Cmd& cmd) {
  return std::any_cast<SpinnerTickMsg>(testing::collectMessages(cmd).at(0));
}

TEST(Spinner, IgnoresTicksOfOtherSpinnersAndOldTicks) {
  Spinner a(spinners::line());
  Spinner b(spinners::line());
  const auto first = tickOf(a.init());
  // update returns a command, and false means an empty one: b's tick neither advances a nor
  // schedules anything.
  EXPECT_FALSE(a.update(tickOf(b.init())));
  EXPECT_EQ(a.frameIndex(), 0u);
  EXPECT_TRUE(a.update(first));
  EXPECT_EQ(a.frameIndex(), 1u);
  // Handling the tick moved a's chain on to a new tag, so the same message is now stale.
  EXPECT_FALSE(a.update(first));  // already handled
  EXPECT_EQ(a.frameIndex(), 1u);
}

TEST(Spinner, TickLeftFromAnEarlierVisitNeverDrivesALaterCopy) {
  // A screen keeps its spinner as built; each visit animates a fresh copy.
  const Spinner built(spinners::line());
  Spinner firstVisit = built;
  // leftOver is the next tick that the first copy scheduled. The second copy is taken from the
  // same built spinner.
  const auto leftOver = tickOf(firstVisit.update(tickOf(firstVisit.init())));
  Spinner secondVisit = built;
  ASSERT_TRUE(secondVisit.update(tickOf(secondVisit.init())));
  // The second copy's own start has its own current tick, so the first copy's leftover does not
  // move it.
  EXPECT_FALSE(secondVisit.update(leftOver));
  EXPECT_EQ(secondVisit.frameIndex(), 1u);
}

TEST(Spinner, NothingToAnimateGivesNoTicks) {
  // A single frame or a rate of 0 gives an empty command.
  EXPECT_FALSE(Spinner(SpinnerFrames{{"*"}, 10}).init());
  EXPECT_FALSE(Spinner(SpinnerFrames{{"a", "b"}, 0}).init());
  EXPECT_EQ(Spinner(SpinnerFrames{{}, 10}).view(), "");
}

}  // namespace
}  // namespace otx::ui
