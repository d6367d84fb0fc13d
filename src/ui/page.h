#pragma once
// The frame every full-screen view shares: a title with a rule under it, the
// body, and the key help pinned to the last rows.
//
//   return ui::Page{.title = title, .body = body, .footer = help.view(keys)}
//       .render(width, height);
//
// render() fits the page to the terminal:
// - every line is cut to `width` cells; the body is first wrapped to it;
// - the footer sits on the last rows, with blank lines between it and the body;
// - a body taller than its room is cut at the bottom;
// - on a terminal too small for title and footer the footer wins, then the
//   title; the result never has more than `height` lines.
// A size of 0 or less in either direction means unknown: no cutting in that
// direction, and the footer follows the body directly.

#include <string>

namespace otx::ui {

struct Page {
  std::string title;   // one or more lines; empty: no title and no rule
  std::string body;
  std::string footer;  // the key help, or a one-line hint

  std::string render(int width, int height) const;
};

}  // namespace otx::ui
