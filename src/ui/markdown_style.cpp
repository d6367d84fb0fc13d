#include "ui/markdown.h"

namespace otx::ui {

namespace {

Color c(int index) { return Color::ansi256(index); }

// What both styles share: attributes, glyphs and indents.
MarkdownStyle base() {
  MarkdownStyle s;
  s.heading = Style().bold();
  s.emphasis = Style().italic();
  s.strong = Style().bold();
  s.strikethrough = Style().strikethrough();
  s.link = Style().underline();
  s.linkText = Style().bold();
  s.quote = Style().italic();
  s.tableHeader = Style().bold();
  return s;
}

}  // namespace

MarkdownStyle darkMarkdownStyle() {
  MarkdownStyle s = base();
  s.text = Style().foreground(c(252));
  s.heading = s.heading.foreground(c(39));
  s.h1 = Style().foreground(c(212));
  s.code = Style().foreground(c(203)).background(c(236));
  s.codeBlock = Style().foreground(c(180));
  s.link = s.link.foreground(c(30));
  s.linkText = s.linkText.foreground(c(35));
  s.image = Style().foreground(c(212));
  s.quote = s.quote.foreground(c(249));
  s.quoteBar = Style().foreground(c(240));
  s.listMarker = Style().foreground(c(39));
  s.taskMarker = Style().foreground(c(39));
  s.rule = Style().foreground(c(240));
  s.tableBorder = Style().foreground(c(240));
  return s;
}

MarkdownStyle lightMarkdownStyle() {
  MarkdownStyle s = base();
  s.text = Style().foreground(c(234));
  s.heading = s.heading.foreground(c(27));
  s.h1 = Style().foreground(c(161));
  s.code = Style().foreground(c(160)).background(c(254));
  s.codeBlock = Style().foreground(c(94));
  s.link = s.link.foreground(c(36));
  s.linkText = s.linkText.foreground(c(29));
  s.image = Style().foreground(c(161));
  s.quote = s.quote.foreground(c(238));
  s.quoteBar = Style().foreground(c(250));
  s.listMarker = Style().foreground(c(27));
  s.taskMarker = Style().foreground(c(27));
  s.rule = Style().foreground(c(250));
  s.tableBorder = Style().foreground(c(250));
  return s;
}

MarkdownStyle autoMarkdownStyle() {
  return colorEnv().darkBackground ? darkMarkdownStyle() : lightMarkdownStyle();
}

}  // namespace otx::ui
