/*
 * Checks the run's small pieces on their own: the console password generator with its default
 * source and with an injected RandomSource, the milestone table's matching of raw runner lines,
 * and the two cleaners, one for the log and one for the screen.
 */
#include <gtest/gtest.h>

#include <set>

#include "wizard/run/console_password.h"
#include "wizard/run/milestones.h"
#include "wizard/run/run_text.h"

namespace otx::wizard {
namespace {

TEST(ConsolePassword, HasExactlyTheGivenClassesInAnyPosition) {
  std::set<std::string> seen;
  std::set<std::size_t> digitPositions;
  // Two hundred draws must all differ, and across them a digit must appear at each of the 32
  // positions, showing the classes are mixed rather than placed in blocks.
  for (int round = 0; round < 200; ++round) {
    auto pw = generateConsolePassword();
    ASSERT_TRUE(pw.has_value());
    ASSERT_EQ(pw->size(), 32u);
    int digits = 0, symbols = 0, letters = 0;
    for (std::size_t i = 0; i < pw->size(); ++i) {
      const char c = (*pw)[i];
      if (c >= '0' && c <= '9') {
        ++digits;
        digitPositions.insert(i);
      } else if (kConsolePasswordSymbolSet.find(c) != std::string_view::npos) {
        ++symbols;
      } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        ++letters;
      }
    }
    EXPECT_EQ(digits, 8) << *pw;
    EXPECT_EQ(symbols, 8) << *pw;
    EXPECT_EQ(letters, 16) << *pw;
    seen.insert(*pw);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(digitPositions.size(), 32u);  // digits are not kept to the front
}

TEST(ConsolePassword, ThrowsAwayBytesThatWouldFavourSomeCharacters) {
  // 250..255 would give 0..5 a seventh more often than 6..9: they are skipped.
  std::string bytes = {char(250), char(255), char(3)};
  bytes += std::string(4096, char(0));
  std::size_t at = 0;
  RandomSource source = [&](std::size_t n) -> Result<std::string> {
    std::string out = bytes.substr(at, n);
    at += out.size();
    return out;
  };
  // The first bytes are 250, 255, 3, then zeros: the two high bytes are rejected, 3 gives the one
  // '3', and seven zero bytes give the other seven digits as '0'.
  auto pw = generateConsolePassword(source);
  ASSERT_TRUE(pw.has_value());
  // With every later byte 0 the shuffle moves each character by a fixed rule;
  // the one '3' drawn shows the two biased bytes were not used as digits.
  EXPECT_EQ(std::count(pw->begin(), pw->end(), '3'), 1);
  EXPECT_EQ(std::count(pw->begin(), pw->end(), '0'), 7);
}

TEST(ConsolePassword, AFailingSourceIsAnError) {
  RandomSource broken = [](std::size_t) -> Result<std::string> { return std::unexpected(Error("no entropy")); };
  auto pw = generateConsolePassword(broken);
  ASSERT_FALSE(pw.has_value());
  // The source's error comes back unchanged, message included, and no password is returned.
  EXPECT_EQ(pw.error().message(), "no entropy");
}

TEST(Milestones, OnlyTheLinesBeginningWithAWordOfTheTableAreShown) {
  struct Case {
    const char* line;
    const char* shown;  // nullptr: not a milestone
    bool advances;
  };
  // Matching is case-sensitive and starts at the raw line's first character: a leading space or
  // colour code means no milestone, and only 'Finished' and 'Failed' advance the bar.
  const Case cases[] = {
      {"Starting deploy", "🔨 Starting deploy", false},
      {"Finished deploy", "🏁 Finished deploy", true},
      {"Failed deploy", "😬 Failed deploy", true},
      {"Finished", "🏁 Finished", true},
      {"starting deploy", nullptr, false},
      {"FINISHED deploy", nullptr, false},
      {" Starting deploy", nullptr, false},
      {"\x1b[32mFinished\x1b[0m deploy", nullptr, false},
      {"", nullptr, false},
  };
  for (const auto& c : cases) {
    auto got = matchMilestone(planMilestones(), c.line);
    if (!c.shown) {
      EXPECT_FALSE(got.has_value()) << c.line;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.line;
    EXPECT_EQ(got->shown, c.shown);
    EXPECT_EQ(got->advances, c.advances) << c.line;
  }
}

TEST(RunText, TheLogLosesColoursAndBreaksAndTheScreenLosesEveryOtherControl) {
  struct Case {
    std::string line;
    std::string logged;
    std::string shown;
  };
  // The log keeps an escape it cannot strip whole, while the screen shows every remaining control
  // character in caret form: ESC as ^[ and BEL as ^G.
  const Case cases[] = {
      {"\x1b[1;31mred\x1b[0m text", "red text", "red text"},
      {"a\tb\r\n", "ab", "ab"},
      {"tail \x1b", "tail \x1b", "tail ^["},
      {"\x1b]0;title\x07x", "\x1b]0;title\x07x", "^[]0;title^Gx"},
      {"\x1b[2Jsome text", "e text", "e text"},  // everything up to the first "m" goes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cleanString(c.line), c.logged);
    EXPECT_EQ(cleanForScreen(c.line), c.shown);
  }
}

}  // namespace
}  // namespace otx::wizard
