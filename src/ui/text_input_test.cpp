/*
 * Tests drive a TextInput through the Headless harness with keys, typed text and pastes, checking
 * the value, the cursor position, the validator's error and the drawn view. focusedInput starts
 * each case focused, since a blurred field drops keys. The cases cover a table of editing keys,
 * rebinding, blur, the character limit, a validator, echo modes, the placeholder, horizontal
 * scrolling, paste cleaning, cluster segmentation and the default limit.
 */
#include "ui/text_input.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace otx::ui {
namespace {

using otx::testing::Headless;

Headless<TextInput> focusedInput(TextInput in = {}) {
  Headless<TextInput> h{std::move(in)};
  h.run(h.model().focus());
  return h;
}

// Each case starts from "hello world" with the cursor at its end.
TEST(TextInput, EditingKeys) {
  struct Case {
    std::vector<std::string> keys;
    std::string value;
    std::size_t pos;
  };
  // Example traces: "ctrl+w" from 11 stops at the word start 6; a second "alt+backspace" skips the
  // blank and "hello", leaving ""; "ctrl+a", "alt+f" move to 5, so "!" lands after "hello".
  const Case cases[] = {
      {{"backspace"}, "hello worl", 10},
      {{"ctrl+h"}, "hello worl", 10},
      {{"left", "left", "x"}, "hello worxld", 10},
      {{"home", "delete"}, "ello world", 0},
      {{"home", "ctrl+d", "ctrl+d"}, "llo world", 0},
      {{"ctrl+w"}, "hello ", 6},
      {{"alt+backspace", "alt+backspace"}, "", 0},
      {{"ctrl+a", "alt+d"}, " world", 0},
      {{"alt+b", "ctrl+k"}, "hello ", 6},
      {{"alt+b", "ctrl+u"}, "world", 0},
      {{"ctrl+a", "alt+f", "!"}, "hello! world", 6},
      {{"ctrl+a", "right", "ctrl+f", "end", "ctrl+b", "_"}, "hello worl_d", 11},
      {{"up", "tab", "alt+x", "ctrl+z"}, "hello world", 11},  // keys it does not use
  };
  for (const auto& c : cases) {
    auto h = focusedInput();
    h.model().setValue("hello world");
    for (const auto& k : c.keys) h.key(k);
    EXPECT_EQ(h.model().value(), c.value) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(h.model().position(), c.pos) << ::testing::PrintToString(c.keys);
  }
}

TEST(TextInput, ReboundKeysLeaveTheirOldNamesToTheScreen) {
  TextInput in;
  // setKeys replaces the whole list, so "ctrl+f" and "ctrl+h" no longer match.
  in.keys().characterForward.setKeys({"right"});
  in.keys().deleteCharacterBackward.setKeys({"backspace"});
  auto h = focusedInput(in);
  h.type("abc");
  // The old names are not typed text either, so they change neither the value nor the cursor at 0.
  h.key("home").key("ctrl+f").key("ctrl+h");
  EXPECT_EQ(h.model().value(), "abc");
  EXPECT_EQ(h.model().position(), 0u);
  // The remaining names still work: right moves to 1 and backspace removes "a".
  h.key("right").key("backspace");
  EXPECT_EQ(h.model().value(), "bc");
}

TEST(TextInput, BlurredFieldIgnoresKeysAndShowsNoCursor) {
  auto h = focusedInput();
  h.type("ab");
  h.model().blur();
  // Typing, deleting and pasting are all dropped while blurred.
  h.type("cd").key("backspace").paste("zz");
  EXPECT_EQ(h.model().value(), "ab");
  // Blurred with the cursor at the end and no width, no cursor cell is drawn.
  EXPECT_EQ(h.rawView(), "> ab");
  h.run(h.model().focus());
  h.type("c");
  EXPECT_EQ(h.model().value(), "abc");
}

TEST(TextInput, CharacterLimitCutsTypingAndPastes) {
  TextInput in;
  in.setCharLimit(5);
  auto h = focusedInput(in);
  // "f" and "g" find no room.
  h.type("abcdefg");
  EXPECT_EQ(h.model().value(), "abcde");
  // Two deletes leave room for 2, so the paste is cut to "12" before it is inserted.
  h.key("home").key("delete").key("delete").paste("123456");
  EXPECT_EQ(h.model().value(), "12cde");
  // Characters, not bytes: five accented letters fit in five.
  h.model().setValue("ééééééé");
  EXPECT_EQ(h.model().value(), "ééééé");
}

TEST(TextInput, ValidatorRefusesAKeystrokeButDeletionsStillWork) {
  TextInput in;
  in.setValidator([](std::string_view s) -> Status {
    if (s.find_first_not_of("0123456789") != std::string_view::npos) return fail("not a number");
    if (s.empty()) return fail("empty");
    return {};
  });
  auto h = focusedInput(in);
  // "a" is refused and leaves "1"; "2" then passes.
  h.type("1a2");
  EXPECT_EQ(h.model().value(), "12");
  h.key("x");
  ASSERT_TRUE(h.model().err().has_value());
  EXPECT_EQ(h.model().err()->message(), "not a number");
  h.key("3");
  EXPECT_EQ(h.model().value(), "123");
  EXPECT_FALSE(h.model().err().has_value());
  // "1234b" fails as a whole, so not even "4" is kept.
  h.paste("4b");  // a paste is one edit: refused whole
  EXPECT_EQ(h.model().value(), "123");
  // Deletions are never refused: the value empties, and the verdict is recorded in err().
  h.key("backspace").key("backspace").key("backspace");
  EXPECT_EQ(h.model().value(), "");
  ASSERT_TRUE(h.model().err().has_value());
  EXPECT_EQ(h.model().err()->message(), "empty");
}

TEST(TextInput, PasswordEchoNeverShowsTheText) {
  TextInput in;
  in.setEchoMode(EchoMode::kPassword);
  auto h = focusedInput(in);
  h.type("s3cr3t");
  EXPECT_EQ(h.model().value(), "s3cr3t");
  // Six echo characters and a blank cursor cell at the end.
  EXPECT_EQ(h.view(), "> ****** ");
  EXPECT_EQ(h.rawView().find("s3cr3t"), std::string::npos);
  h.key("home");
  // With the cursor on the first character, the echo character is drawn there, not the letter.
  EXPECT_EQ(h.rawView().find('s'), std::string::npos);
  h.model().setEchoMode(EchoMode::kNone);
  // kNone draws only the cursor, on a blank after the prompt.
  EXPECT_EQ(h.view(), ">  ");
}

TEST(TextInput, PlaceholderShowsOnlyWhileEmpty) {
  TextInput in;
  in.setPlaceholder("primary.example.com");
  in.setPrompt("Host: ");
  auto h = focusedInput(in);
  EXPECT_EQ(h.view(), "Host: primary.example.com");
  h.type("a");
  // The blank after "a" is the cursor cell at the end of the text.
  EXPECT_EQ(h.view(), "Host: a ");
  h.key("backspace");
  EXPECT_EQ(h.view(), "Host: primary.example.com");
  h.model().setWidth(7);  // cut to the width
  // The placeholder is cut to seven cells.
  EXPECT_EQ(h.view(), "Host: primary");
}

TEST(TextInput, NarrowFieldScrollsToKeepTheCursorInSight) {
  TextInput in;
  in.setWidth(5);
  auto h = focusedInput(in);
  h.type("abcdefghij");
  EXPECT_EQ(h.view(), "> ghij ");  // four characters and the cursor cell
  h.key("home");
  EXPECT_EQ(h.view(), "> abcde");
  h.key("end").key("backspace").key("backspace");
  // Deleting at the end pulls text in from the left, so "efgh" and the cursor cell fill the width.
  EXPECT_EQ(h.view(), "> efgh ");
  // A cleared field shows the width in blanks.
  h.key("ctrl+u");
  // The prompt, then the cursor blank and four blanks of padding.
  EXPECT_EQ(h.view(), ">      ");
}

TEST(TextInput, PastesAreCleanedAndGraphemesStayWhole) {
  auto h = focusedInput();
  // The trailing line break is dropped rather than turned into a blank.
  h.paste("db01.example.com\r\n");
  EXPECT_EQ(h.model().value(), "db01.example.com");
  h.model().reset();
  h.paste("a\tb\x1b[31mc\nd");
  // The tab becomes a blank and ESC is dropped, so "[31m" stays as text; the inner break becomes a
  // blank.
  EXPECT_EQ(h.model().value(), "a b[31mc d");
  h.model().reset();
  // "e" + combining acute accent is one character: one backspace removes it.
  h.paste("caf" "e\xcc\x81" "!");
  // c, a, f, the accented letter and "!" make 5.
  EXPECT_EQ(h.model().length(), 5u);
  h.key("backspace").key("backspace");
  EXPECT_EQ(h.model().value(), "caf");
  // Invalid bytes never reach the value.
  h.paste("\xff\xfe");
  // Each invalid byte becomes its own replacement character.
  EXPECT_EQ(h.model().value(), "caf\xef\xbf\xbd\xef\xbf\xbd");
}

// Typed one code point at a time (as keys arrive) or pasted whole, a cluster
// is one character, and the cursor never rests inside it.
TEST(TextInput, TypedAndPastedTextSegmentAlike) {
  const std::vector<std::string> clusters = {
      "e\xcc\x81",                                                              // e + combining acute
      "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7",                                      // a flag: two regional letters
      "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",  // a ZWJ family
  };
  for (const auto& c : clusters) {
    auto typed = focusedInput();
    // Typed text arrives one code point per key, and insert joins the pieces, so it ends up
    // segmented as the paste is.
    typed.type("a" + c + "b");
    auto pasted = focusedInput();
    pasted.paste("a" + c + "b");
    for (auto* h : {&typed, &pasted}) {
      EXPECT_EQ(h->model().value(), "a" + c + "b");
      EXPECT_EQ(h->model().length(), 3u) << ::testing::PrintToString(c);
      EXPECT_EQ(h->model().position(), 3u);
    }
    // One backspace takes the whole cluster.
    typed.key("left").key("backspace");
    EXPECT_EQ(typed.model().value(), "ab");
  }
  // Typing the mark after its letter with the cursor mid-text.
  auto h = focusedInput();
  h.type("cafe!").key("left").type("\xcc\x81");
  EXPECT_EQ(h.model().value(), "cafe\xcc\x81!");
  EXPECT_EQ(h.model().length(), 5u);
  // The mark joins the "e" before the cursor, so the length stays 5 and the cursor stays after the
  // joined cluster.
  EXPECT_EQ(h.model().position(), 4u);
}

TEST(TextInput, DefaultLimitBoundsAHugePasteAndZeroLiftsIt) {
  auto h = focusedInput();
  h.paste(std::string(100000, 'x'));
  // The paste is cut to the default limit before it is inserted.
  EXPECT_EQ(h.model().length(), static_cast<std::size_t>(TextInput::kDefaultCharLimit));
  h.model().setCharLimit(0);
  h.paste(std::string(10, 'y'));
  // With limit 0, room() is npos, so all ten characters are added past the old limit.
  EXPECT_EQ(h.model().length(), static_cast<std::size_t>(TextInput::kDefaultCharLimit) + 10);
}

}  // namespace
}  // namespace otx::ui
