/*
 * Builds the MarkdownStyle for the markdown renderer from one of the theme's two colour sets.
 * styled() gives each element a Style in the set's colour, adding bold, italic, underline or
 * strikethrough where the element needs it. darkMarkdownStyle and lightMarkdownStyle choose the
 * set. autoMarkdownStyle picks between them from the colour environment's darkBackground flag each
 * time it is called.
 */
#include "ui/markdown.h"
#include "ui/theme.h"

namespace otx::ui {

namespace {

// Attributes, glyphs and indents, coloured from one of the theme's sets.
MarkdownStyle styled(const MarkdownColors& c) {
  MarkdownStyle s;
  s.text = Style().foreground(c.text);
  s.heading = Style().bold().foreground(c.heading);
  s.h1 = Style().foreground(c.h1);
  s.emphasis = Style().italic();
  s.strong = Style().bold();
  s.strikethrough = Style().strikethrough();
  s.code = Style().foreground(c.code).background(c.codeBackground);
  s.codeBlock = Style().foreground(c.codeBlock);
  s.link = Style().underline().foreground(c.link);
  s.linkText = Style().bold().foreground(c.linkText);
  // Images reuse the h1 colour, and the table header has no colour of its own, only bold.
  s.image = Style().foreground(c.h1);
  s.quote = Style().italic().foreground(c.quote);
  s.quoteBar = Style().foreground(c.rule);
  s.listMarker = Style().foreground(c.heading);
  s.taskMarker = Style().foreground(c.heading);
  s.rule = Style().foreground(c.rule);
  s.tableHeader = Style().bold();
  s.tableBorder = Style().foreground(c.rule);
  return s;
}

}  // namespace

MarkdownStyle darkMarkdownStyle() { return styled(theme().markdownDark); }

MarkdownStyle lightMarkdownStyle() { return styled(theme().markdownLight); }

MarkdownStyle autoMarkdownStyle() {
  return colorEnv().darkBackground ? darkMarkdownStyle() : lightMarkdownStyle();
}

}  // namespace otx::ui
