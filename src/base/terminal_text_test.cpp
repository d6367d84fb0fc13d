#include "base/terminal_text.h"

#include <gtest/gtest.h>

namespace otx {
namespace {

TEST(TerminalText, KeepsColoursAndShowsEveryOtherControlAsText) {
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

TEST(TerminalText, SingleLineEscapesLineBreaksAndControls) {
  EXPECT_EQ(singleLine("user=a\nFAKE RECORD\r\x1b[2J\tend"), "user=a\\nFAKE RECORD\\r\\x1B[2J\tend");
  EXPECT_EQ(singleLine("plain"), "plain");
}

}  // namespace
}  // namespace otx
