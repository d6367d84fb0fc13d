#include "ui/cursor.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace otx::ui {
namespace {

using otx::testing::Headless;

Headless<Cursor> focusedCursor() {
  Headless<Cursor> h{Cursor{}};
  h.run(h.model().focus());
  return h;
}

TEST(Cursor, BlinksOnItsOwnTicksWithOneTickInFlight) {
  auto h = focusedCursor();
  EXPECT_TRUE(h.model().lit());
  ASSERT_EQ(h.pendingTicks(), 1u);
  h.tick();
  EXPECT_FALSE(h.model().lit());
  h.tick();
  EXPECT_TRUE(h.model().lit());
  EXPECT_EQ(h.pendingTicks(), 1u);
  // Half an interval changes nothing; the rest of it toggles.
  h.advance(h.model().interval() / 2);
  EXPECT_TRUE(h.model().lit());
  h.advance(h.model().interval() / 2);
  EXPECT_FALSE(h.model().lit());
}

TEST(Cursor, IgnoresStaleAndForeignTicks) {
  auto h = focusedCursor();
  Cursor other;
  const auto foreign = std::any_cast<CursorBlinkMsg>(testing::collectMessages(other.focus()).at(0));
  for (const CursorBlinkMsg& msg : {foreign, CursorBlinkMsg{0}, CursorBlinkMsg{foreign.tag + 1000}}) {
    h.send(msg);
    EXPECT_TRUE(h.model().lit()) << "tag " << msg.tag;
  }
  // Starting the blinking again leaves one live chain: the old tick is stale.
  h.run(h.model().blinkCmd());
  ASSERT_EQ(h.pendingTicks(), 2u);
  h.tick();
  EXPECT_FALSE(h.model().lit());  // toggled once, not twice
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Cursor, TypingKeepsItLitWithoutStartingAnotherChain) {
  auto h = focusedCursor();
  h.tick();
  ASSERT_FALSE(h.model().lit());
  h.key("a");
  EXPECT_TRUE(h.model().lit());
  EXPECT_EQ(h.pendingTicks(), 1u);
  h.tick();  // the tick due right after the key press is skipped
  EXPECT_TRUE(h.model().lit());
  h.tick();
  EXPECT_FALSE(h.model().lit());
}

TEST(Cursor, BlurHidesItAndEndsTheBlinking) {
  auto h = focusedCursor();
  h.model().blur();
  EXPECT_FALSE(h.model().lit());
  h.tick();
  EXPECT_FALSE(h.model().lit());
  EXPECT_EQ(h.pendingTicks(), 0u);
  // Refocusing lights it and blinks again.
  h.run(h.model().focus());
  EXPECT_TRUE(h.model().lit());
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Cursor, ModesDecideWhetherItBlinksOrShows) {
  Cursor c;
  c.setChar("x");
  EXPECT_FALSE(c.setMode(CursorMode::kStatic));  // not focused: nothing to start
  EXPECT_FALSE(c.focus());                      // static cursors do not tick
  EXPECT_TRUE(c.lit());
  EXPECT_NE(c.view(), "x");  // drawn reversed
  EXPECT_FALSE(c.setMode(CursorMode::kHide));
  EXPECT_FALSE(c.lit());
  EXPECT_EQ(c.view(), "x");
  EXPECT_TRUE(c.setMode(CursorMode::kBlink));
}

}  // namespace
}  // namespace otx::ui
