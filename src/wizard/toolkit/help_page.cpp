/*
 * Shows a help page in a scrolling viewport under a titled heading. The constructor and resize
 * both load the page asset and render it to the width. They then size the viewport to the height
 * less the rows the title and footer take. A failure at either stage stores its message in
 * problem_, which view shows instead of the page. scroll forwards only the viewport's line and
 * page keys, and only while the page overflows.
 */
#include "wizard/toolkit/help_page.h"

#include <algorithm>

#include "ui/theme.h"
#include "wizard/toolkit/asset.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/markdown_view.h"

namespace otx::wizard {
namespace {

// Rows of the terminal the page does not get: the title, the footer and the
// space around them.
constexpr int kOtherRows = 5;

}  // namespace

HelpPage::HelpPage(std::string title, std::string pageName)
    : title_(std::move(title)), pageName_(std::move(pageName)) {
  resize(terminalWidth(), terminalHeight());
}

void HelpPage::resize(int width, int height) {
  auto page = asset(pageName_);
  if (!page) {
    problem_ = page.error().message();
    return;
  }
  auto text = renderHelpPage(*page, width);
  if (!text) {
    problem_ = text.error().message();
    return;
  }
  // Never below one row: a height of 5 gives room 1 rather than 0.
  const int room = std::max(height - kOtherRows, 1);
  // Read before the new content and size are set, so the same place can be restored afterwards.
  const int offset = viewport_.yOffset();
  viewport_.setSize(width, room);
  viewport_.setContent(*text);
  // Compared with the whole room, before a row is taken for the mark.
  scrolls_ = viewport_.totalLineCount() > room;
  // The mark takes the room's last row.
  if (scrolls_ && room > 1) viewport_.setHeight(room - 1);
  viewport_.setYOffset(offset);
}

bool HelpPage::scroll(const tea::KeyMsg& key) {
  if (!scrolls_) return false;
  const auto& keys = viewport_.keys();
  if (!keys.lineUp.matches(key) && !keys.lineDown.matches(key) && !keys.pageUp.matches(key) &&
      !keys.pageDown.matches(key)) {
    return false;
  }
  viewport_.update(tea::Msg(key));
  return true;
}

std::string HelpPage::view(int step, int total) const {
  const std::string heading = getTitle(title_ + " - Help", step, total);
  if (!problem_.empty()) return printWithLayout(heading, problem_, "Press any key to return");
  std::string body = viewport_.view() + "\n";
  if (scrolls_) {
    const char* mark = viewport_.atBottom() ? "▲ End of the page: ↑ and PgUp scroll back"
                                            : "▼ More below: ↓ and PgDn scroll, ↑ and PgUp back";
    body += ui::theme().dim.render(mark) + "\n";
  }
  return printWithLayout(heading, body, "Press any key to return");
}

}  // namespace otx::wizard
