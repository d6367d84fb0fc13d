#pragma once
// Markdown drawn for the wizard: help pages fill the screen, and texts inside
// screens get a renderer of their own width.

#include <string>
#include <string_view>

#include "base/error.h"
#include "ui/markdown.h"

namespace otx::wizard {

// A help page rendered for a terminal `width` cells wide: the automatic style
// for its background, no margin, links not underlined, wrapped at the width,
// without a leading blank line.
Result<std::string> renderHelpPage(std::string_view page, int width);

// The same at the terminal's width, cut to the terminal height minus 5
// lines; ends in "\n". A page that cannot be rendered gives the error's text.
std::string markdownViewPort(std::string_view page);

// A renderer for Markdown shown inside a screen `width` cells wide: wrapped 5
// cells narrower, keeping the source's line breaks.
ui::MarkdownRenderer initRenderer(int width);


}  // namespace otx::wizard
