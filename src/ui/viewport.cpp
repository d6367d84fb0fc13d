/*
 * Keeps the text as separate lines and scrolls it by a first-line offset. Every change of size,
 * style, content or offset ends in clamp, which holds the offset within [0, maxYOffset]. view
 * draws exactly contentHeight rows of contentWidth cells, cutting or padding each one, and wraps
 * them in the style's frame.
 */
#include "ui/viewport.h"

#include <algorithm>

#include "ui/text.h"

namespace otx::ui {

// setStyle runs before setSize, so the frame is known when the content area is first measured.
Viewport::Viewport(Options options) : keysEnabled_(options.keysEnabled) {
  setStyle(std::move(options.style));
  setSize(options.width, options.height);
}

Viewport::Viewport(int width, int height) : Viewport(Options{.width = width, .height = height}) {}

// Clamping here matters because a taller viewport lowers maxYOffset. For example, 5 lines at
// height 3 allow offset 2, but at height 10 the offset must become 0.
void Viewport::setSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  clamp();
}
void Viewport::setWidth(int width) { setSize(width, height_); }
void Viewport::setHeight(int height) { setSize(width_, height); }

void Viewport::setStyle(Style style) {
  // Zeroing every size setting leaves the style with only its border and padding. The body is
  // already sized exactly, and the style must not pad it again or cut it.
  style_ = style.width(0).height(0).maxWidth(0).maxHeight(0);
  clamp();
}

void Viewport::setContent(std::string_view content) {
  lines_.clear();
  for (auto line : splitLines(content)) lines_.emplace_back(line);
  clamp();
}

// The frame's size is subtracted, and the result is floored at 0 when the frame is larger than the
// viewport.
int Viewport::contentHeight() const { return std::max(height_ - style_.verticalFrameSize(), 0); }
int Viewport::contentWidth() const { return std::max(width_ - style_.horizontalFrameSize(), 0); }

// For example, 10 lines in 4 rows give 6, and text that fits gives 0.
int Viewport::maxYOffset() const { return std::max(totalLineCount() - contentHeight(), 0); }

void Viewport::clamp() { yOffset_ = std::clamp(yOffset_, 0, maxYOffset()); }

// Near the end fewer lines remain: 2 lines in 3 rows give 2.
int Viewport::visibleLineCount() const {
  return std::min(contentHeight(), totalLineCount() - yOffset_);
}

// Returns 1.0 when nothing can scroll, which also avoids dividing by zero.
double Viewport::scrollPercent() const {
  const int most = maxYOffset();
  if (most == 0) return 1.0;
  return static_cast<double>(yOffset_) / static_cast<double>(most);
}

void Viewport::setYOffset(int offset) {
  yOffset_ = offset;
  clamp();
}
// A negative n counts as 0, so lineUp never moves down.
void Viewport::lineUp(int n) { setYOffset(yOffset_ - std::max(n, 0)); }
void Viewport::lineDown(int n) { setYOffset(yOffset_ + std::max(n, 0)); }
// A page is at least one line, so a viewport with no text rows still moves.
void Viewport::pageUp() { lineUp(std::max(contentHeight(), 1)); }
void Viewport::pageDown() { lineDown(std::max(contentHeight(), 1)); }
// No clamp is needed: 0 and maxYOffset are always in range.
void Viewport::gotoTop() { yOffset_ = 0; }
void Viewport::gotoBottom() { yOffset_ = maxYOffset(); }

// The pointer form of any_cast returns null for messages that are not keys. Pastes are skipped so
// pasted text such as "down" does not scroll. The bindings are tested in order and the first match
// wins.
tea::Cmd Viewport::update(const tea::Msg& msg) {
  if (!keysEnabled_) return {};
  const auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (key == nullptr || key->paste) return {};
  if (keys_.lineUp.matches(*key)) {
    lineUp();
  } else if (keys_.lineDown.matches(*key)) {
    lineDown();
  } else if (keys_.pageUp.matches(*key)) {
    pageUp();
  } else if (keys_.pageDown.matches(*key)) {
    pageDown();
  }
  return {};
}

std::string Viewport::view() const {
  const int w = contentWidth();
  const int h = contentHeight();
  std::string body;
  body.reserve(static_cast<std::size_t>((w + 8) * std::max(h, 1)));
  for (int row = 0; row < h; ++row) {
    if (row > 0) body.push_back('\n');
    const int k = yOffset_ + row;
    if (k < totalLineCount()) {
      const std::string& line = lines_[static_cast<std::size_t>(k)];
      const int lw = displayWidth(line);
      // Widths are display cells, so escapes in the line are not counted. A wider line is cut
      // without a tail; a narrower one is padded with spaces to exactly w cells.
      if (lw > w) {
        body.append(truncate(line, w));
      } else {
        body.append(line);
        body.append(static_cast<std::size_t>(w - lw), ' ');
      }
    } else {
      // Rows past the end of the text are blank, which keeps the view a full rectangle.
      body.append(static_cast<std::size_t>(w), ' ');
    }
  }
  // With w at 0 the loop still produced newlines between empty rows; clearing the body leaves only
  // the frame.
  if (w == 0 || h == 0) {
    // No room for text: only the frame, if it fits.
    body.clear();
  }
  return style_.render(body);
}

}  // namespace otx::ui
