/*
 * Checks neutraliseForTerminal(), terminalUnit() and singleLine() with tables of inputs and
 * expected outputs. The tables cover hostile escape and control sequences, invisible and
 * reordering characters, style sequences that are kept or shown, and how bytes group into units.
 */
#include "base/terminal_text.h"

#include <gtest/gtest.h>

namespace otx {
namespace {

TEST(TerminalText, KeepsColoursAndShowsEveryOtherControlAsText) {
  // Literals are split where a hex escape is followed by a hex digit, as in "\xc2\x9b" "2J", so
  // that the escape ends where intended.
  const struct {
    const char* name;
    std::string in;
    std::string shown;
  } cases[] = {
      {"plain text and tabs", "ok\tdone é", "ok\tdone é"},
      {"colours kept", "\x1b[1;31mred\x1b[0m \x1b[38:5:200mx\x1b[m", "\x1b[1;31mred\x1b[0m \x1b[38:5:200mx\x1b[m"},
      {"clipboard write", "\x1b]52;c;ZXZpbA==\x07", "^[]52;c;ZXZpbA==^G"},
      {"window title", "\x1b]0;owned\x1b\\", "^[]0;owned^[\\"},
      {"clear screen and cursor moves", "\x1b[2J\x1b[H\x1b[5A", "^[[2J^[[H^[[5A"},
      {"bare carriage return", "progress\rfake", "progress^Mfake"},
      {"DEL and backspace", "a\x7f\x08", "a^?^H"},
      {"C1 control sequence introducer", "\xc2\x9b" "2J", "<U+009B>2J"},
      {"bidirectional override and isolate", "abc\xe2\x80\xae" "fed\xe2\x81\xa6", "abc<U+202E>fed<U+2066>"},
      {"a lone 8-bit CSI byte", "\x9b" "2J", "\\x9B2J"},
      {"cut-off UTF-8", "\xe2\x80", "\\xE2\\x80"},
      {"unfinished escape at the end", "x\x1b[31", "x^[[31"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(neutraliseForTerminal(c.in), c.shown) << c.name;
  }
}

// U+2065 is shown although unassigned, because isHidden() covers the whole U+2060 to U+206F range;
// the no-break space U+00A0 lies outside every hidden range and is kept.
TEST(TerminalText, ShowsInvisibleAndReorderingCharacters) {
  const struct {
    const char* name;
    std::string in;
    std::string shown;
  } cases[] = {
      {"left-to-right and right-to-left marks", "a\u200eb\u200fc", "a<U+200E>b<U+200F>c"},
      {"Arabic letter mark", "x\u061cy", "x<U+061C>y"},
      {"zero-width space, non-joiner and joiner", "\u200b\u200c\u200d", "<U+200B><U+200C><U+200D>"},
      {"word joiner and byte-order mark", "pass\u2060word\ufeff", "pass<U+2060>word<U+FEFF>"},
      {"line and paragraph separators", "one\u2028two\u2029three", "one<U+2028>two<U+2029>three"},
      {"pop directional isolate", "\u2069end", "<U+2069>end"},
      {"unassigned point of the format block", "a\u2065b", "a<U+2065>b"},
      {"ordinary non-ASCII kept", "café ✓ 🔨 \u00a0x", "café ✓ 🔨 \u00a0x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(neutraliseForTerminal(c.in), c.shown) << c.name;
  }
}

// In "38;5;8" the 5 and 8 are consumed as the colour's parameters, so the 8 is never read as
// conceal; "38;5;999;8" fails because 999 is over 255.
TEST(TerminalText, KeepsStylesThatOnlyPaintAndShowsTheRest) {
  const struct {
    const char* sequence;
    bool kept;
  } cases[] = {
      {"\x1b[m", true},
      {"\x1b[0;1;2;3;4;7m", true},
      {"\x1b[22;23;24;27;39;49m", true},
      {"\x1b[31;42;97;105m", true},
      {"\x1b[38;5;8m", true},  // colour 8 (grey), not conceal
      {"\x1b[48;2;8;8;8m", true},
      {"\x1b[38:2::255:0:8m", true},
      {"\x1b[38:5:200m", true},
      {"\x1b[4:3m", true},
      {"\x1b[8m", false},  // conceal
      {"\x1b[1;8;31m", false},
      {"\x1b[30;8m", false},
      {"\x1b[5m", false},  // blink
      {"\x1b[9m", false},
      {"\x1b[38;5m", false},  // colour cut off: the terminal would read on
      {"\x1b[38;5;999;8m", false},
      {"\x1b[38;2;1;2m", false},
      {"\x1b[8:1m", false},
      {"\x1b[12m", false},
  };
  for (const auto& c : cases) {
    // The surrounding letters check that the text on both sides survives unchanged.
    const std::string in = std::string("a") + c.sequence + "b";
    // A refused sequence shows its ESC as "^[" and keeps the rest, so "\x1b[8m" becomes "a^[[8mb".
    const std::string visible = std::string("a^[") + (c.sequence + 1) + "b";
    EXPECT_EQ(neutraliseForTerminal(in), c.kept ? in : visible) << (c.sequence + 1);
  }
}

// terminalUnit() knows nothing of escape sequences, so "\x1b[31m" gives a one-byte unit for ESC
// alone. A cut-off "\xe2\x80" gives one stray byte, while "\xc2\x9b" is a well-formed two-byte C1
// control.
TEST(TerminalText, TerminalUnitsAreCharactersOrStrayBytes) {
  const struct {
    std::string text;
    std::size_t length;
    bool plain;
  } cases[] = {
      {"a", 1, true},          {"\t", 1, true},          {"\n", 1, false},
      {"\x1b[31m", 1, false}, {"\x7f", 1, false},       {"é", 2, true},
      {"\xc2\x9b", 2, false}, {"\u202e", 3, false},     {"\u200d", 3, false},
      {"\xff", 1, false},      {"\xe2\x80", 1, false},  {"🔨", 4, true},
  };
  for (const auto& c : cases) {
    const TextUnit unit = terminalUnit(c.text, 0);
    EXPECT_EQ(unit.length, c.length) << c.text;
    EXPECT_EQ(unit.plain, c.plain) << c.text;
  }
}

TEST(TerminalText, SingleLineEscapesLineBreaksAndControls) {
  // Line breaks become "\n" and "\r", ESC becomes "\x1B" with upper-case hex, and the tab is left
  // alone.
  EXPECT_EQ(singleLine("user=a\nFAKE RECORD\r\x1b[2J\tend"), "user=a\\nFAKE RECORD\\r\\x1B[2J\tend");
  EXPECT_EQ(singleLine("plain"), "plain");
}

}  // namespace
}  // namespace otx
