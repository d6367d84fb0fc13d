#pragma once
// Markdown for the terminal: help pages and texts shown inside screens are
// written in Markdown (CommonMark with tables, strikethrough, task lists and
// bare links) and drawn as styled, word-wrapped lines.
//
//   ui::MarkdownOptions opts;
//   opts.wordWrap = width;
//   opts.documentMargin = 0;
//   opts.linkUnderline = false;
//   auto text = ui::renderMarkdown(page, opts);   // Result<std::string>
//
// The result has no leading or trailing line break; blocks are separated by
// one blank line, every line starts with the document margin.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "ui/style.h"

namespace otx::ui {

// How each element is drawn. Text attributes only: the layout (indents,
// markers, blank lines) is the renderer's.
struct MarkdownStyle {
  Style text;          // every text, unless an element's style says otherwise
  int margin = 2;      // blanks before every line
  Style heading;       // all heading levels...
  Style h1, h2, h3, h4, h5, h6;  // ...with these on top
  bool headingMarks = true;      // "## " before a level-2 heading
  Style emphasis;
  Style strong;
  Style strikethrough;
  Style code;          // `code` inside text
  Style codeBlock;     // fenced and indented code
  int codeBlockIndent = 2;
  Style link;          // the address shown after a link's text
  Style linkText;
  Style image;
  Style quote;         // text inside a block quote
  Style quoteBar;      // the bar before quoted lines
  std::string quoteMark = "│ ";
  Style listMarker;    // bullets and numbers
  std::string bullet = "• ";
  std::string nestedBullet = "◦ ";
  Style taskMarker;
  Style rule;          // thematic break
  std::string ruleGlyph = "─";
  Style tableHeader;
  Style tableBorder;
};

// Styles for a dark and for a light terminal background.
MarkdownStyle darkMarkdownStyle();
MarkdownStyle lightMarkdownStyle();
// The one matching colorEnv().darkBackground.
MarkdownStyle autoMarkdownStyle();

struct MarkdownOptions {
  // The style; the automatic one for the terminal's background when unset.
  std::optional<MarkdownStyle> style;
  // Widest line in cells, margin included; 0 or less: no wrapping.
  int wordWrap = 80;
  // Line breaks inside a paragraph are kept instead of joined with a blank.
  bool preserveNewLines = false;
  // Overrides the style's margin.
  std::optional<int> documentMargin;
  // Overrides whether link addresses are underlined.
  std::optional<bool> linkUnderline;
};

// Renders `markdown`. Fails only when the parser gives up (out of memory).
Result<std::string> renderMarkdown(std::string_view markdown, const MarkdownOptions& options = {});

// Keeps options for repeated rendering (a screen showing several texts).
class MarkdownRenderer {
 public:
  explicit MarkdownRenderer(MarkdownOptions options = {});
  Result<std::string> render(std::string_view markdown) const;
  const MarkdownOptions& options() const { return options_; }

 private:
  MarkdownOptions options_;
};

}  // namespace otx::ui
