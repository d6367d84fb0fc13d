/*
 * Tests for the text helpers: displayWidth, blockWidth/blockHeight, stripAnsi, the three wrappers,
 * truncate, padRight and repeat. displayWidth counts terminal cells per grapheme cluster, and
 * escape sequences and control characters count as zero. Most tests are tables of cases. Each row
 * carries a name that is streamed into the failure message, so a failing row can be found.
 */
#include "ui/text.h"

#include <gtest/gtest.h>

#include <string>

namespace otx::ui {
namespace {

// One row of the width table; name only labels failures.
struct WidthCase {
  const char* name;
  std::string text;
  int width;
};

TEST(DisplayWidth, CountsCellsPerGraphemeCluster) {
  // Worked rows: "mixed" is 2 for "ab", 2 for the wide character, 2 for the flag pair and 1 for e
  // plus its combining mark, so 7. The tab, CR and LF count nothing, so "a\tb\r\n" is 2. The
  // invalid byte counts as one cell. That literal is split in two ("a\xff" "b") because a hex
  // escape consumes every hex digit that follows it, so "\xffb" would be a single escape.
  const WidthCase cases[] = {
      {"empty", "", 0},
      {"ascii", "hello, world", 12},
      {"cjk wide", "日本語", 6},
      {"hangul", "한국", 4},
      {"combining acute", "e\u0301te\u0301", 3},
      {"several combining marks", "a\u0300\u0301\u0302", 1},
      {"emoji", "\U0001F600", 2},
      {"emoji zwj sequence", "\U0001F469\u200D\U0001F4BB", 2},
      {"family zwj sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
      {"emoji with skin tone", "\U0001F44D\U0001F3FD", 2},
      {"text char with emoji presentation", "\u2764\uFE0F", 2},
      {"flag", "\U0001F1EB\U0001F1F7", 2},
      {"two flags", "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 4},
      {"styled", "\x1b[1;38;5;62mbold\x1b[0m", 4},
      {"hyperlink osc", "\x1b]8;;https://example.com\x1b\\link\x1b]8;;\x07", 4},
      {"control characters", "a\tb\r\n", 2},
      {"invalid utf-8", "a\xff" "b", 3},
      {"mixed", "ab日\U0001F1EB\U0001F1F7e\u0301", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(displayWidth(c.text), c.width) << c.name;
  }
}

// blockWidth takes the widest line, here the 6 cells of three wide characters. blockHeight counts
// newline-separated lines, so "" is 1 line and a trailing newline adds an empty one ("a\n" is 2).
TEST(DisplayWidth, BlockMeasuresWidestLineAndLineCount) {
  EXPECT_EQ(blockWidth("ab\n日本語\nc"), 6);
  EXPECT_EQ(blockHeight("ab\n日本語\nc"), 3);
  EXPECT_EQ(blockHeight(""), 1);
  EXPECT_EQ(blockHeight("a\n"), 2);
}

// Covers CSI sequences, OSC ended by ESC backslash or by BEL, and two-byte escapes. A sequence
// left unfinished at the end is dropped. Multibyte UTF-8 next to an escape passes through
// unchanged.
TEST(StripAnsi, RemovesEscapeSequencesOnly) {
  EXPECT_EQ(stripAnsi("\x1b[1;31mred\x1b[0m plain"), "red plain");
  EXPECT_EQ(stripAnsi("\x1b]8;;http://x\x1b\\link\x1b]8;;\x07!"), "link!");
  EXPECT_EQ(stripAnsi("a\x1b" "7b"), "ab");    // two-byte escape
  EXPECT_EQ(stripAnsi("tail\x1b[38;5"), "tail");  // unfinished sequence at the end
  EXPECT_EQ(stripAnsi("日本\x1b[mé"), "日本é");
}

// fn takes any of wordWrap, wrap or hardWrap, which share the (text, width) signature, so one
// table compares all three.
struct WrapCase {
  const char* name;
  std::string (*fn)(std::string_view, int);
  std::string text;
  int width;
  std::string want;
};

// wordWrap breaks only at blanks and leaves a long word whole; wrap also splits words longer than
// the width; hardWrap cuts at the width and ignores words. With "a abcdefghij b" at width 4, wrap
// gives "abcd", "efgh", then "ij b", which is exactly 4 cells. An active style is reset before an
// inserted break and reopened after it. Width 0 returns the text unchanged.
TEST(Wrap, Table) {
  const WrapCase cases[] = {
      {"words fit", wordWrap, "the quick brown fox", 10, "the quick\nbrown fox"},
      {"exact fit", wordWrap, "abc def", 7, "abc def"},
      {"blanks at break dropped", wordWrap, "abc    def", 5, "abc\ndef"},
      {"indentation kept", wordWrap, "  indented line here\nnext", 10, "  indented\nline here\nnext"},
      {"long word stays whole", wordWrap, "a abcdefghij b", 4, "a\nabcdefghij\nb"},
      {"long word broken", wrap, "a abcdefghij b", 4, "a\nabcd\nefgh\nij b"},
      {"width 1", wrap, "ab c", 1, "a\nb\nc"},
      {"wide chars at width 1", wrap, "日本", 1, "日\n本"},
      {"hard wrap wide chars", hardWrap, "日本語", 3, "日\n本\n語"},
      {"hard wrap ignores words", hardWrap, "ab cd ef", 4, "ab c\nd ef"},
      {"cjk without blanks", wrap, "日本語の文章", 5, "日本\n語の\n文章"},
      {"zwj kept whole", wrap, "\U0001F469\u200D\U0001F4BB\U0001F469\u200D\U0001F4BB", 3,
       "\U0001F469\u200D\U0001F4BB\n\U0001F469\u200D\U0001F4BB"},
      {"combining kept with base", hardWrap, "e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301\ne\u0301"},
      {"zero width unchanged", wrap, "a b c", 0, "a b c"},
      {"ansi inside a word", wordWrap, "he\x1b[1mll\x1b[0mo world", 5,
       "he\x1b[1mll\x1b[0mo\nworld"},
      {"style carried across an inserted break", wordWrap, "\x1b[31mred text here\x1b[0m", 8,
       "\x1b[31mred text\x1b[0m\n\x1b[31mhere\x1b[0m"},
      {"style carried across a hard break", hardWrap, "\x1b[1mabcdef\x1b[0m", 3,
       "\x1b[1mabc\x1b[0m\n\x1b[1mdef\x1b[0m"},
      {"styling opening a word moves with it", wordWrap, "aaa \x1b[1mbbb\x1b[0m", 4,
       "aaa\n\x1b[1mbbb\x1b[0m"},
      {"escape among blanks survives the break", wordWrap, "aaa \x1b[4m bbb\x1b[0m", 4,
       "aaa\x1b[4m\x1b[0m\n\x1b[4mbbb\x1b[0m"},
      {"a styled blank ending a line that fits is drawn (a text field's cursor)", wrap,
       "> admin\x1b[7m \x1b[0m\nnext", 10, "> admin\x1b[7m \x1b[0m\nnext"},
      {"plain trailing blanks dropped", wrap, "> admin   ", 10, "> admin"},
      {"a styled trailing blank past the width is dropped, its escapes kept", wrap, "> admin\x1b[7m \x1b[0m",
       7, "> admin\x1b[7m\x1b[0m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.fn(c.text, c.width), c.want) << c.name;
  }
}

// Whatever the text, a wrap never exceeds the width (when words may break),
// and keeps every visible character in order.
TEST(Wrap, KeepsTextAndRespectsWidth) {
  // Includes stray invalid bytes and a multibyte sequence cut off at the end, so wrapping must
  // keep bytes it cannot decode.
  const std::string texts[] = {
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.",
      "\x1b[1mbold start\x1b[0m and \x1b[38;2;1;2;3mcolored words across lines\x1b[0m end",
      "primary.example.com,replica.example.com,compiler-01.example.com",
      "日本語 テキスト と English が 混ざった 文章 です",
      "flags \U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA and e\u0301mojis \U0001F600\U0001F600",
      "invalid \xff\xfe bytes\xc3 and a cut sequence \xe6\x97",
  };
  // Strips escapes first, since wrapping may add reset and reopen sequences. It then drops spaces
  // and newlines, the only characters a wrap may remove or insert.
  auto visible = [](std::string_view s) {
    std::string out;
    for (char c : stripAnsi(s)) {
      if (c != ' ' && c != '\n') out.push_back(c);
    }
    return out;
  };
  for (const auto& t : texts) {
    // Widths start at 1, below the 2 cells of a wide character, which is the one case allowed to
    // overflow.
    for (int width = 1; width <= 24; ++width) {
      const std::string out = wrap(t, width);
      for (auto line : splitLines(out)) {
        // A wide character alone on a width-1 line is the only overflow.
        EXPECT_LE(displayWidth(line), std::max(width, 2)) << t << " @" << width;
      }
      EXPECT_EQ(visible(out), visible(t)) << t << " @" << width;
    }
  }
}

// The tail's cells are counted inside the width: 5 cells with a 1-cell tail leaves "hell". A wide
// character that does not fit in the last cell is left out, so 3 cells of wide text give one
// character. Each line is cut on its own, and an open style is closed.
TEST(Truncate, CutsToWidthWithTail) {
  EXPECT_EQ(truncate("hello world", 5, "…"), "hell…");
  EXPECT_EQ(truncate("hello", 5, "…"), "hello");
  EXPECT_EQ(truncate("日本語", 3), "日");
  EXPECT_EQ(truncate("\x1b[1mhello\x1b[0m", 3), "\x1b[1mhel\x1b[0m");
  EXPECT_EQ(truncate("abcdef\nab", 4, "."), "abc.\nab");
  EXPECT_EQ(truncate("abc", 0), "");
}

// Pads by display cells, with escapes counting zero. padRight never cuts: "abcd" at 2 comes back
// unchanged.
TEST(Pad, PadsByCells) {
  EXPECT_EQ(padRight("日本", 6), "日本  ");
  EXPECT_EQ(padRight("\x1b[1mab\x1b[0m", 3), "\x1b[1mab\x1b[0m ");
  EXPECT_EQ(padRight("abcd", 2), "abcd");
  EXPECT_EQ(repeat("─", 3), "───");
}

}  // namespace
}  // namespace otx::ui
