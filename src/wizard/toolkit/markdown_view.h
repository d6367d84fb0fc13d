#pragma once
// Markdown drawn for the wizard: help pages fill the screen, and texts inside
// screens get a renderer of their own width.

#include <string>
#include <string_view>

#include "ui/markdown.h"

namespace otx::wizard {

// A help page rendered for the terminal: the automatic style for its
// background, no margin, links not underlined, wrapped at the terminal width,
// and cut to the terminal height minus 5 lines; ends in "\n". A page that
// cannot be rendered gives the error's text.
std::string markdownViewPort(std::string_view page);

// A renderer for Markdown shown inside a screen `width` cells wide: wrapped 5
// cells narrower, keeping the source's line breaks.
ui::MarkdownRenderer initRenderer(int width);

// A screen's help view: the page (by name) under the title "<title> - Help",
// with "Press any key to return" at the bottom, or the reason the page cannot
// be shown in its place.
std::string helpPageView(std::string_view title, std::string_view pageName, int step, int total);

}  // namespace otx::wizard
