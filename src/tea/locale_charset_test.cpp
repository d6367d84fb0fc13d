/*
 * Checks locale handling against tables of cases: which environment variable decides whether the
 * terminal counts as UTF-8, that the ASCII fallback replaces every non-ASCII character while
 * keeping each string's cell width, and that a key decoder in Latin-1 mode turns high bytes,
 * inside a bracketed paste too, into UTF-8 characters.
 */
#include "tea/locale_charset.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tea/cell_width.h"
#include "tea/key_decoder.h"

namespace otx::tea {
namespace {

TEST(LocaleCharset, TheFirstSetVariableDecides) {
  struct Case {
    std::map<std::string, std::string> env;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{{"LANG", "C.UTF-8"}}, true},
      {{{"LANG", "en_US.utf8"}}, true},
      {{{"LANG", "C"}}, false},
      {{{"LANG", "POSIX"}}, false},
      {{{"LANG", "de_DE.ISO-8859-1"}}, false},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false},
      {{{"LANG", "C"}, {"LC_CTYPE", "en_GB.UTF-8"}}, true},
      {{{"LANG", "C"}, {"LC_ALL", ""}}, false},  // an empty value counts as unset
  };
  for (const auto& c : cases) {
    // A name missing from the case's map comes back as nullopt, as an unset variable would; an
    // empty string stays a set but empty value, which localeIsUtf8 skips.
    auto env = [&c](const std::string& name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(localeIsUtf8(env), c.utf8) << (c.env.empty() ? "(none)" : c.env.begin()->second);
  }
}

TEST(LocaleCharset, AsciiFallbackKeepsEveryLineItsWidth) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xe2\x86\x91\xe2\x86\x93: navigate", "^v: navigate"},
      {"\xe2\x95\xad\xe2\x94\x80\xe2\x95\xae", "+-+"},
      {"\xe2\x96\x88\xe2\x96\x88\xe2\x96\x91", "##."},
      {"caf\xc3\xa9", "caf?"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "????"},  // two wide characters, two cells each
      {"\x1b[1mbold\x1b[0m", "\x1b[1mbold\x1b[0m"},
      {"bad \xff byte", "bad ? byte"},
      // The run screens' marks keep their meaning, not "??".
      {"🔨 Starting install", ">> Starting install"},
      {"🏁 Finished install", "ok Finished install"},
      {"😬 Failed install", "!! Failed install"},
      {"❌ Your installation is incomplete.", "X  Your installation is incomplete."},
      {"✅ You successfully installed Quarion!", "ok You successfully installed Quarion!"},
      {"💔 Something went wrong!", "!! Something went wrong!"},
  };
  for (const auto& [in, want] : cases) {
    const std::string got = asciiFallback(in);
    EXPECT_EQ(got, want);
    // Width is checked as well as text, so a replacement one cell too narrow or too wide fails
    // here even when the expected string agrees with it.
    EXPECT_EQ(cellWidth(got), cellWidth(in)) << in;
  }
}

TEST(LocaleCharset, Latin1InputBecomesItsCharacters) {
  KeyDecoder decoder;
  decoder.setLatin1Input(true);
  std::vector<KeyMsg> keys;
  // Each high byte goes through latin1ToUtf8's formula: 0xE9 gives 0xC0|(0xE9>>6) = 0xC3 and
  // 0x80|(0xE9&0x3F) = 0xA9, as keys[0] expects. The paste in the next feed arrives as one message
  // holding the whole converted text.
  decoder.feed("\xe9\xfc" "a", keys);
  decoder.feed("\x1b[200~caf\xe9\x1b[201~", keys);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].name(), "\xc3\xa9");
  EXPECT_EQ(keys[1].name(), "\xc3\xbc");
  EXPECT_EQ(keys[2].name(), "a");
  EXPECT_TRUE(keys[3].paste);
  EXPECT_EQ(keys[3].key, "caf\xc3\xa9");
}

}  // namespace
}  // namespace otx::tea
