#include "ui/key.h"

#include <gtest/gtest.h>

namespace otx::ui {
namespace {

TEST(Binding, MatchesOnlyItsKeysWhileEnabled) {
  Binding quit({"q", "ctrl+c"}, {"q", "quit"});
  EXPECT_TRUE(quit.matches(tea::KeyMsg{"q"}));
  EXPECT_TRUE(quit.matches(tea::KeyMsg{"ctrl+c"}));
  EXPECT_FALSE(quit.matches(tea::KeyMsg{"Q"}));
  // A paste of the text "q" is text, not the key.
  EXPECT_FALSE(quit.matches(tea::KeyMsg{"q", true}));

  quit.setEnabled(false);
  EXPECT_FALSE(quit.enabled());
  EXPECT_FALSE(quit.matches(tea::KeyMsg{"q"}));
  quit.setEnabled(true);
  EXPECT_TRUE(quit.matches(tea::KeyMsg{"q"}));

  quit.unbind();
  EXPECT_FALSE(quit.enabled());
  EXPECT_FALSE(quit.matches(tea::KeyMsg{"q"}));
  EXPECT_EQ(quit.help().key, "");
  EXPECT_EQ(quit.help().desc, "");
}

TEST(Binding, EnabledMeansDrawnEvenWithAnEmptyKeyName) {
  // No keys at all: disabled, never drawn. One empty key name: a placeholder
  // row that is drawn but that no key press can match.
  EXPECT_FALSE(Binding().enabled());
  Binding blank({""}, {});
  EXPECT_TRUE(blank.enabled());
  EXPECT_FALSE(blank.matches(tea::KeyMsg{""}));
}

TEST(Binding, AnyMatchesChecksEveryBinding) {
  const Binding up({"up", "k"}, {"↑/k", "up"});
  const Binding down({"down", "j"}, {"↓/j", "down"});
  EXPECT_TRUE(anyMatches(tea::KeyMsg{"j"}, up, down));
  EXPECT_TRUE(anyMatches(tea::KeyMsg{"up"}, up, down));
  EXPECT_FALSE(anyMatches(tea::KeyMsg{"left"}, up, down));
}

}  // namespace
}  // namespace otx::ui
