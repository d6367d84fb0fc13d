#include "tea/terminal_renderer.h"

#include <fmt/format.h>

#include "tea/cell_width.h"

namespace otx::tea {

namespace {

// Begin / end synchronized output: terminals that know it show the frame at
// once; the others ignore it.
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";

std::vector<std::string_view> splitLines(std::string_view view) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const auto nl = view.find('\n', start);
    auto line = view.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

TerminalRenderer::TerminalRenderer(OutputSink sink, bool altScreen)
    : sink_(std::move(sink)), alt_(altScreen) {}

void TerminalRenderer::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  if (!alt_ && !shown_.empty()) reflowed_ = true;
  width_ = width;
  height_ = height;
  full_ = true;
}

void TerminalRenderer::clear() {
  clear_ = true;
  full_ = true;
}

void TerminalRenderer::repaint() { full_ = true; }

void TerminalRenderer::moveToTop(std::string& out) const {
  if (alt_) return;
  if (shown_.size() > 1) out += fmt::format("\x1b[{}A", shown_.size() - 1);
  out += '\r';
}

void TerminalRenderer::render(const std::string& view) {
  stopped_ = false;
  auto lines = splitLines(view);
  if (height_ > 0 && lines.size() > static_cast<std::size_t>(height_)) {
    lines.erase(lines.begin(), lines.end() - height_);
  }

  std::string out;
  out.reserve(view.size() + 64);
  out += kSyncBegin;
  bool wrote = false;

  if (reflowed_) {
    out += "\x1b[H\x1b[2J";
    shown_.clear();  // the cursor is now where the first line goes
    reflowed_ = false;
    clear_ = false;
    wrote = true;
  } else if (clear_) {
    if (alt_) {
      out += "\x1b[2J";
    } else {
      moveToTop(out);
      out += "\x1b[J";
      shown_.clear();  // the cursor is now where the first line goes
    }
    clear_ = false;
    wrote = true;
  } else if (!alt_) {
    moveToTop(out);
  }

  const std::size_t before = shown_.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool same = !full_ && i < before && shown_[i] == lines[i];
    if (alt_) {
      if (same) continue;
      out += fmt::format("\x1b[{};1H", i + 1);
    } else if (i > 0) {
      // Inline: step to the next line; below the old frame new lines scroll.
      out += i < before ? "\x1b[B\r" : "\r\n";
      if (same) continue;
    } else if (same) {
      continue;
    }
    int w = 0;
    if (width_ > 0) {
      out += fitToWidth(lines[i], width_, &w);
    } else {
      out += lines[i];
    }
    // Erase the rest of the old line. Not after a line that fills the row: the
    // cursor sits on its last cell and the erase would take that cell too.
    if (width_ <= 0 || w < width_) out += "\x1b[K";
    wrote = true;
  }
  // Clear what the old frame left below the new one. When the new frame fills
  // the screen there is no row below it: moving past the last row would land
  // on it (terminals clamp) and the erase would wipe the frame's last line.
  const bool fillsScreen = height_ > 0 && lines.size() >= static_cast<std::size_t>(height_);
  if (lines.size() < before && !(alt_ && fillsScreen)) {
    if (alt_) {
      out += fmt::format("\x1b[{};1H\x1b[J", lines.size() + 1);
    } else {
      out += "\x1b[B\r\x1b[J\x1b[A";
    }
    wrote = true;
  }
  if (!alt_) out += '\r';
  out += kSyncEnd;

  shown_.assign(lines.begin(), lines.end());
  full_ = false;
  if (wrote || !alt_) sink_(out);
}

void TerminalRenderer::stop() {
  if (stopped_) return;
  stopped_ = true;
  // Inline, the cursor rests at the start of the frame's last line: move it
  // below, where the shell's prompt goes.
  if (!alt_ && !shown_.empty()) sink_("\r\n");
  shown_.clear();
  full_ = true;
  reflowed_ = false;
}

}  // namespace otx::tea
