/*
 * Adds a one-column scroll bar beside a Viewport's view. scrollThumb turns rows, visible lines,
 * total lines and offset into the thumb's start and length. addScrollBar draws thumb and track
 * cells from it, or returns the view alone when all lines fit.
 */
#include "ui/scroll_bar.h"

#include <algorithm>

#include "ui/layout.h"
#include "ui/theme.h"

namespace otx::ui {

ScrollThumb scrollThumb(int rows, int visible, int total, int offset) {
  if (rows <= 0 || total <= 0 || visible >= total) return {};
  const int length = std::clamp(rows * visible / total, 1, rows);
  const int hidden = total - visible;
  const int travel = rows - length;
  // Rounded so that the thumb reaches both ends exactly.
  const int start = (travel * std::clamp(offset, 0, hidden) * 2 + hidden) / (2 * hidden);
  return {start, length};
}

std::string addScrollBar(const Viewport& viewport) {
  const ScrollThumb thumb = scrollThumb(viewport.height(), viewport.contentHeight(),
                                        viewport.totalLineCount(), viewport.yOffset());
  const std::string view = viewport.view();
  if (thumb.length == 0) return view;
  std::string bar;
  for (int row = 0; row < viewport.height(); ++row) {
    if (row > 0) bar += '\n';
    const bool inThumb = row >= thumb.start && row < thumb.start + thumb.length;
    bar += inThumb ? theme().selected.render("█") : theme().rule.render("░");
  }
  return joinHorizontal(Pos::kTop, {view, bar});
}

}  // namespace otx::ui
