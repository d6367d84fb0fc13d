/*
 * Renders Markdown for the wizard, with help pages sized to the terminal and shown through a
 * viewport, and a renderer for Markdown inside a screen.
 */
#include "wizard/toolkit/markdown_view.h"

#include <algorithm>

#include "ui/viewport.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

Result<std::string> renderHelpPage(std::string_view page, int width) {
  ui::MarkdownOptions options;
  options.wordWrap = width;
  options.documentMargin = 0;
  options.linkUnderline = false;
  auto rendered = ui::renderMarkdown(page, options);
  if (!rendered) return fail(rendered.error());
  // Dropping the renderer's leading newline keeps the page's first line at the top of the
  // viewport.
  if (rendered->starts_with('\n')) rendered->erase(0, 1);
  return rendered;
}

std::string markdownViewPort(std::string_view page) {
  auto text = renderHelpPage(page, terminalWidth());
  if (!text) return text.error().message();
  // The viewport is 5 lines shorter than the terminal but at least 1 line: height 30 gives 25, and
  // height 4 gives 1.
  ui::Viewport view(terminalWidth(), std::max(terminalHeight() - 5, 1));
  view.setContent(*text);
  return view.view() + "\n";
}

ui::MarkdownRenderer initRenderer(int width) {
  ui::MarkdownOptions options;
  // Width 80 wraps at 75. Width 3 wraps at 1 rather than at a negative width.
  options.wordWrap = std::max(width - 5, 1);
  options.preserveNewLines = true;
  return ui::MarkdownRenderer(options);
}

}  // namespace otx::wizard
