/*
 * Joins and places multi-line text blocks by their width in cells, padding with spaces so that
 * every result is a rectangle. leadFor decides how much spare room goes before a block for a given
 * Pos; the join and place functions all share it, so Center always rounds the leading part down.
 * Lines are split with splitLines and measured with displayWidth, so wide characters and styling
 * escapes are counted as they are drawn. place runs the horizontal step first, so the blank lines
 * added by the vertical step already have the full width.
 */
#include "ui/layout.h"

#include <algorithm>

#include "ui/text.h"

namespace otx::ui {

namespace {

// Room to put before a block that leaves `room` unused, for a position.
int leadFor(Pos pos, int room) {
  // Center takes half the room, rounded down, so an odd leftover cell or line goes after the
  // block: room 3 gives 1 before and 2 after. Bottom puts all of it before, and any other Pos puts
  // none.
  if (room <= 0) return 0;
  if (pos == Pos::kCenter) return room / 2;
  if (pos == Pos::kBottom) return room;
  return 0;
}

void appendBlanks(std::string& out, int n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

}  // namespace

std::string joinHorizontal(Pos pos, const std::vector<std::string_view>& blocks) {
  if (blocks.empty()) return {};
  // A single block comes back untouched, so its lines are not padded to a common width.
  if (blocks.size() == 1) return std::string(blocks.front());
  struct Block {
    std::vector<std::string_view> lines;
    std::vector<int> widths;
    int width = 0;
    int lead = 0;
  };
  std::vector<Block> parts(blocks.size());
  std::size_t tallest = 0;
  std::size_t bytes = 0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    auto& p = parts[b];
    p.lines = splitLines(blocks[b]);
    for (auto line : p.lines) {
      p.widths.push_back(displayWidth(line));
      p.width = std::max(p.width, p.widths.back());
    }
    tallest = std::max(tallest, p.lines.size());
    bytes += blocks[b].size();
  }
  // Each block's lead is worked out from the tallest block: with tallest 4, a 2-line block at
  // Center gets lead 1 and fills rows 1 and 2.
  for (auto& p : parts) p.lead = leadFor(pos, static_cast<int>(tallest - p.lines.size()));

  std::string out;
  // The reserve is an estimate for the padding; the string still grows past it if needed.
  out.reserve(bytes + tallest * 16);
  for (std::size_t row = 0; row < tallest; ++row) {
    if (row > 0) out.push_back('\n');
    for (std::size_t b = 0; b < parts.size(); ++b) {
      const auto& p = parts[b];
      // k is the line of this block that falls on this output row; rows outside the block get
      // blanks as wide as the block.
      const int k = static_cast<int>(row) - p.lead;
      if (k >= 0 && k < static_cast<int>(p.lines.size())) {
        out.append(p.lines[static_cast<std::size_t>(k)]);
        // Each line is padded to its block's widest line, so the next block starts at the same
        // column on every row.
        appendBlanks(out, p.width - p.widths[static_cast<std::size_t>(k)]);
      } else {
        appendBlanks(out, p.width);
      }
    }
  }
  return out;
}

std::string joinHorizontal(Pos pos, std::initializer_list<std::string_view> blocks) {
  return joinHorizontal(pos, std::vector<std::string_view>(blocks));
}

std::string joinVertical(Pos pos, const std::vector<std::string_view>& blocks) {
  if (blocks.empty()) return {};
  std::vector<std::string_view> lines;
  std::vector<int> widths;
  int widest = 0;
  std::size_t bytes = 0;
  // The lines of all blocks are flattened into one list, and each line is aligned against the
  // widest line of any block.
  for (auto block : blocks) {
    for (auto line : splitLines(block)) {
      lines.push_back(line);
      widths.push_back(displayWidth(line));
      widest = std::max(widest, widths.back());
    }
    // The extra byte per block accounts for the line break between blocks.
    bytes += block.size() + 1;
  }
  std::string out;
  out.reserve(bytes + lines.size() * 8);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out.push_back('\n');
    const int gap = widest - widths[k];
    // Center with a gap of 3 puts 1 blank on the left and 2 on the right.
    const int left = leadFor(pos, gap);
    appendBlanks(out, left);
    out.append(lines[k]);
    appendBlanks(out, gap - left);
  }
  return out;
}

std::string joinVertical(Pos pos, std::initializer_list<std::string_view> blocks) {
  return joinVertical(pos, std::vector<std::string_view>(blocks));
}

std::string placeHorizontal(int width, Pos pos, std::string_view block) {
  const auto lines = splitLines(block);
  std::vector<int> widths;
  int widest = 0;
  for (auto line : lines) {
    widths.push_back(displayWidth(line));
    widest = std::max(widest, widths.back());
  }
  // A block that is at least as wide as the area comes back unchanged.
  if (widest >= width) return std::string(block);
  std::string out;
  out.reserve(block.size() + lines.size() * static_cast<std::size_t>(width));
  // One lead is used for every line, taken from the widest line, so the block moves as a whole.
  // Right at width 5 for "ab\nc" gives lead 3, and "c" then gets 1 trailing blank.
  const int lead = leadFor(pos, width - widest);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out.push_back('\n');
    appendBlanks(out, lead);
    out.append(lines[k]);
    appendBlanks(out, width - lead - widths[k]);
  }
  return out;
}

std::string placeVertical(int height, Pos pos, std::string_view block) {
  const int have = blockHeight(block);
  if (have >= height) return std::string(block);
  const int width = blockWidth(block);
  // Added lines are blanks as wide as the block, so the result stays a rectangle.
  const std::string blank(static_cast<std::size_t>(width), ' ');
  const int lead = leadFor(pos, height - have);
  std::string out;
  for (int k = 0; k < lead; ++k) {
    out.append(blank);
    out.push_back('\n');
  }
  out.append(block);
  // Lines after the block fill up to height: with height 3, have 1 and Bottom, lead is 2 and this
  // loop adds nothing.
  for (int k = lead + have; k < height; ++k) {
    out.push_back('\n');
    out.append(blank);
  }
  return out;
}

std::string place(int width, int height, Pos hpos, Pos vpos, std::string_view block) {
  // The horizontal placement runs first, so blockWidth inside placeVertical already sees the full
  // width.
  return placeVertical(height, vpos, placeHorizontal(width, hpos, block));
}

}  // namespace otx::ui
