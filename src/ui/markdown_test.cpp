/*
 * Tests renderMarkdown by rendering small documents and comparing the text, with escapes stripped,
 * against the expected layout, or by searching the raw output for exact escape sequences. The
 * fixture saves the colour environment, forces true colour on a dark background for each test and
 * restores the saved environment afterwards. Tests that call setColorEnv therefore leave nothing
 * behind. plain() gathers the option setup shared by the layout tests.
 */
#include "ui/markdown.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/text.h"

namespace otx::ui {
namespace {

class MarkdownTest : public ::testing::Test {
 protected:
  // Fixing the profile and background makes autoMarkdownStyle and every escape sequence checked
  // below independent of the terminal the tests run in.
  void SetUp() override {
    saved_ = colorEnv();
    setColorEnv({ColorProfile::kTrueColor, true});
  }
  // Puts back the environment seen before SetUp, undoing any setColorEnv made inside the test.
  void TearDown() override { setColorEnv(saved_); }

  // Renders with the dark style, a wrap width, a margin and the newline option, and returns the
  // text without escapes. A failed render records a failure and returns an empty string, so the
  // comparison fails too unless an empty result was expected.
  static std::string plain(std::string_view md, int width, int margin = 0, bool keepBreaks = false) {
    MarkdownOptions o;
    o.style = darkMarkdownStyle();
    o.wordWrap = width;
    o.documentMargin = margin;
    o.preserveNewLines = keepBreaks;
    auto r = renderMarkdown(md, o);
    EXPECT_TRUE(r.has_value());
    return r ? stripAnsi(*r) : std::string();
  }

 private:
  ColorEnv saved_;
};

TEST_F(MarkdownTest, ElementsAtAWidth) {
  struct Case {
    const char* name;
    std::string md;
    int width;
    std::string want;
  };
  // Each case is rendered with no margin at its own width. The expected text shows the glyphs the
  // renderer draws: • and ◦ for the list levels, │ for quote bars and table columns, ─ and ┼ for
  // rules and table borders.
  const Case cases[] = {
      {"headings", "# Title\n\n## Part\n\ntext", 40, "# Title\n\n## Part\n\ntext"},
      {"inline styles", "a *b* **c** `d` ~~e~~", 40, "a b c d e"},
      {"paragraph wraps", "the quick brown fox jumps over the lazy dog", 15,
       "the quick brown\nfox jumps over\nthe lazy dog"},
      {"soft breaks join", "one\ntwo", 40, "one two"},
      {"hard break", "one  \ntwo", 40, "one\ntwo"},
      {"link shows its address", "see [docs](https://x.io/a)", 40, "see docs https://x.io/a"},
      {"bare link shown once", "go to https://x.io now", 40, "go to https://x.io now"},
      {"long address broken at the width", "https://example.com/a/very/long/path", 12,
       "https://exam\nple.com/a/ve\nry/long/path"},
      {"entities", "a &amp; b &lt; c &#x263A;", 40, "a & b < c ☺"},
      {"quote", "> quoted words that wrap", 12, "│ quoted\n│ words that\n│ wrap"},
      {"code block keeps lines", "```\nx = 1\n\tindented\n```", 40, "  x = 1\n      indented"},
      {"rule spans the width", "a\n\n---\n\nb", 6, "a\n\n──────\n\nb"},
      {"tight list", "- one\n- two", 40, "• one\n• two"},
      {"item wraps under its text", "- alpha beta gamma", 12, "• alpha beta\n  gamma"},
      {"nested lists", "- a\n  - b\n    1. c\n- d", 40, "• a\n  ◦ b\n    1. c\n• d"},
      {"ordered list keeps its start", "3. x\n4. y", 40, "3. x\n4. y"},
      {"loose list", "- a\n\n- b", 40, "• a\n\n• b"},
      {"task list", "- [x] done\n- [ ] open", 40, "• [x] done\n• [ ] open"},
      {"table", "| a | b |\n|---|--:|\n| 1 | 22 |", 40, "a │  b\n──┼───\n1 │ 22"},
      {"table cells wrap when too wide", "| name | note |\n|---|---|\n| x | one two three |", 14,
       "name │ note\n─────┼────────\nx    │ one two\n     │ three"},
      {"blocks separated by one blank", "para\n\n- item\n\n> quote\n\nend", 40,
       "para\n\n• item\n\n│ quote\n\nend"},
      {"raw html dropped", "<div>x</div>\n\ntext <b>bold</b>", 40, "text bold"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain(c.md, c.width), c.want) << c.name;
  }
}

TEST_F(MarkdownTest, MarginAndKeptLineBreaks) {
  // With preserveNewLines the soft break stays a line break, and each line gets the two-cell
  // margin. Without it the two lines join with a space.
  EXPECT_EQ(plain("one\ntwo", 40, 2, true), "  one\n  two");
  EXPECT_EQ(plain("one\ntwo", 40, 2, false), "  one two");
  // The margin is part of the width: 10 cells leave 7 for text after 3 blanks.
  EXPECT_EQ(plain("aaa bbb ccc", 10, 3), "   aaa bbb\n   ccc");
}

TEST_F(MarkdownTest, NoLineWiderThanTheWrapWidth) {
  const std::string doc =
      "# A heading long enough to wrap at small widths\n\n"
      "Paragraph with **strong**, *emphasis*, `code` and a [link](https://example.com/x).\n\n"
      "- item one with words\n  - nested item with more words\n1. ordered item\n\n"
      "> quoted paragraph with several words in it\n\n"
      "| column one | column two |\n|---|---|\n| some cell text | other cell text |\n\n"
      "```\nsome code that is rather long for a narrow screen\n```\n";
  // Checks widths 12, 16 and so on up to 60. Each line of the raw output, measured in display
  // cells, must fit the width, including headings, table rows and the code line.
  for (int width = 12; width <= 60; width += 4) {
    MarkdownOptions o;
    o.wordWrap = width;
    auto out = renderMarkdown(doc, o);
    ASSERT_TRUE(out.has_value());
    for (auto line : splitLines(*out)) EXPECT_LE(displayWidth(line), width) << width << ": " << line;
  }
}

// A terminal one column wide and broken UTF-8: every word still arrives, in
// order, and nothing hangs.
TEST_F(MarkdownTest, DegenerateWidthsAndBrokenText) {
  // The invalid UTF-8 bytes sit in a heading, a list item and a quote. The expected text keeps
  // them byte for byte, in their original order.
  const std::string doc = "# T\xff\n\n- a\xc3 b\n  1. c\n\n> q \xe6\x97\n\n| x | y |\n|---|---|\n| 1 | 2 |\n";
  // Removes spaces, newlines and every drawn glyph. This leaves only the words and their order,
  // whatever wrapping these tiny widths force.
  auto visible = [](std::string_view s) {
    std::string out = stripAnsi(s);
    for (std::string_view glyph : {" ", "\n", "#", "•", "◦", "│", "─", "┼"}) {
      for (auto at = out.find(glyph); at != std::string::npos; at = out.find(glyph)) {
        out.erase(at, glyph.size());
      }
    }
    return out;
  };
  // Zero is included, and every width here is shorter than most of the document's words.
  for (int width : {0, 1, 2, 3}) {
    const std::string out = plain(doc, width);
    EXPECT_EQ(visible(out), visible("T\xff a\xc3 b 1. c q \xe6\x97 x y 1 2")) << width;
  }
}

TEST_F(MarkdownTest, StylingFollowsTheElements) {
  MarkdownOptions o;
  o.style = darkMarkdownStyle();
  o.documentMargin = 0;
  // The result is dereferenced unchecked, so a failed render here is undefined rather than a test
  // failure.
  const std::string out = *renderMarkdown("**b** [t](https://x.io)", o);
  // Strong text is bold on the document's text colour.
  EXPECT_NE(out.find("\x1b[1;38;5;252mb\x1b[0m"), std::string::npos) << out;
  // The address is underlined by default; the option turns that off.
  EXPECT_NE(out.find("\x1b[4;38;5;30mhttps://x.io"), std::string::npos) << out;
  o.linkUnderline = false;
  const std::string noUnderline = *renderMarkdown("[t](https://x.io)", o);
  EXPECT_NE(noUnderline.find("\x1b[38;5;30mhttps://x.io"), std::string::npos) << noUnderline;
}

TEST_F(MarkdownTest, LightAndDarkStylesDifferOnlyInStyling) {
  const std::string doc = "# Title\n\nSome *text* with `code`.\n\n> quote\n";
  MarkdownOptions dark, light;
  dark.style = darkMarkdownStyle();
  light.style = lightMarkdownStyle();
  const std::string d = *renderMarkdown(doc, dark);
  const std::string l = *renderMarkdown(doc, light);
  // The renderings differ, but once escapes are stripped they are identical: the two styles change
  // colours and attributes, never layout.
  EXPECT_NE(d, l);
  EXPECT_EQ(stripAnsi(d), stripAnsi(l));

  // Without a style given, the background decides.
  setColorEnv({ColorProfile::kTrueColor, false});
  // Compared byte for byte, so the style chosen without options must match lightMarkdownStyle
  // exactly on a light background.
  EXPECT_EQ(*renderMarkdown(doc), l);
  setColorEnv({ColorProfile::kTrueColor, true});
  EXPECT_EQ(*renderMarkdown(doc), d);
}

TEST_F(MarkdownTest, NoColourLeavesAttributesOnly) {
  setColorEnv({ColorProfile::kNoColor, true});
  MarkdownOptions o;
  o.documentMargin = 0;
  // In the no-colour profile only the bold attribute is written, and the plain word carries no
  // escape at all.
  EXPECT_EQ(*renderMarkdown("plain **bold**", o), "plain \x1b[1mbold\x1b[0m");
}

TEST_F(MarkdownTest, ControlCharactersInTheSourceNeverReachTheTerminal) {
  setColorEnv({ColorProfile::kNoColor, true});
  MarkdownOptions o;
  o.style = MarkdownStyle{};  // no attributes: any escape left would come from the source
  o.documentMargin = 0;
  // The escape and bell bytes are removed both in a paragraph and inside a code block. The
  // printable characters that followed them stay as ordinary text.
  EXPECT_EQ(*renderMarkdown("host \x1b[2Jevil\x07\n\n```\n\x1b]0;title\x07x\n```", o),
            "host [2Jevil\n\n  ]0;titlex");
}

}  // namespace
}  // namespace otx::ui
