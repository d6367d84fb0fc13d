#include "wizard/toolkit/markdown_view.h"

#include <algorithm>

#include "ui/viewport.h"
#include "wizard/toolkit/asset.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

std::string markdownViewPort(std::string_view page) {
  ui::MarkdownOptions options;
  options.wordWrap = terminalWidth();
  options.documentMargin = 0;
  options.linkUnderline = false;
  auto rendered = ui::renderMarkdown(page, options);
  if (!rendered) return rendered.error().message();
  std::string_view text = *rendered;
  if (text.starts_with('\n')) text.remove_prefix(1);
  ui::Viewport view(terminalWidth(), std::max(terminalHeight() - 5, 1));
  view.setContent(text);
  return view.view() + "\n";
}

ui::MarkdownRenderer initRenderer(int width) {
  ui::MarkdownOptions options;
  options.wordWrap = std::max(width - 5, 1);
  options.preserveNewLines = true;
  return ui::MarkdownRenderer(options);
}

std::string helpPageView(std::string_view title, std::string_view pageName, int step, int total) {
  const std::string heading = getTitle(std::string(title) + " - Help", step, total);
  auto page = asset(pageName);
  const std::string body = page ? markdownViewPort(*page) : page.error().message();
  return printWithLayout(heading, body, "Press any key to return");
}

}  // namespace otx::wizard
