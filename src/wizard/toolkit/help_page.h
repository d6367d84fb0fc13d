#pragma once
// A help page while it shows over its screen: rendered when it opens (and
// again at a new size) under the title "<title> - Help", with "Press any key
// to return" at the bottom. A page taller than the room it has scrolls with
// the arrow and page keys, and a mark under it says whether more follows;
// any other key closes it, as every key closes a page that fits.

#include <string>

#include "tea/msg.h"
#include "ui/viewport.h"

namespace otx::wizard {

class HelpPage {
 public:
  // Renders the page (by name) at the terminal's size, scrolled to its top.
  HelpPage(std::string title, std::string pageName);

  // True when the key scrolled the page, which then stays; false when the
  // key closes it.
  bool scroll(const tea::KeyMsg& key);
  // Renders the page again for a terminal of this size, keeping its place.
  void resize(int width, int height);

  std::string view(int step, int total) const;

  // True when the page is taller than its room (and so scrolls).
  bool scrolls() const { return scrolls_; }

 private:
  std::string title_;
  std::string pageName_;
  std::string problem_;  // why the page cannot be shown; empty when it can
  ui::Viewport viewport_;
  bool scrolls_ = false;
};

}  // namespace otx::wizard
