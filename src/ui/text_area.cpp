/*
 * A multi-line editing field: lines_ holds lines of grapheme strings, row_ and col_ mark the
 * cursor as line and grapheme index, and top_ is the first visual row shown. rows() soft-wraps
 * each line into visual rows of contentWidth() cells, and cursorRow, moveVertical, scrollToCursor
 * and view recompute that list on each call. Every handled key ends in scrollToCursor and clears
 * stickyCell_ unless it moved vertically, so repeated up and down moves keep one column.
 * charLimit_ caps the grapheme count through room(), with each line break counting as one.
 */
#include "ui/text_area.h"

#include <algorithm>

#include "ui/text.h"
#include "ui/theme.h"

namespace otx::ui {
namespace {

int cellsOf(const edit::Graphemes& line, std::size_t i) {
  // Zero-width graphemes still take one cell, and an index at or past the end is the one-cell
  // blank where the cursor sits after the text.
  return i < line.size() ? std::max(displayWidth(line[i]), 1) : 1;  // the blank after the end
}

}  // namespace

TextArea::TextArea() : TextArea(Options{}) {}

// The width keeps at least one content cell beside the prompt; a negative limit becomes 0, which
// means no limit.
TextArea::TextArea(Options options)
    : prompt_(std::move(options.prompt)),
      placeholder_(std::move(options.placeholder)),
      width_(std::max(options.width, displayWidth(prompt_) + 1)),
      height_(std::max(options.height, 1)),
      charLimit_(std::max(options.charLimit, 0)) {
  placeholderStyle_ = theme().placeholder;
}

tea::Cmd TextArea::focus() { return cursor_.focus(); }
void TextArea::blur() { cursor_.blur(); }

int TextArea::contentWidth() const { return std::max(width_ - displayWidth(prompt_), 1); }

void TextArea::setPrompt(std::string p) {
  prompt_ = std::move(p);
  setWidth(width_);
}

void TextArea::setWidth(int cells) {
  width_ = std::max(cells, displayWidth(prompt_) + 1);
  scrollToCursor();
}

void TextArea::setHeight(int rows) {
  height_ = std::max(rows, 1);
  scrollToCursor();
}

void TextArea::setCharLimit(int limit) {
  charLimit_ = std::max(limit, 0);
  // Text already over a lowered limit is reinserted, and insert stops at the limit: with limit 5,
  // "abc", break, "defg" (8) becomes "abc", break, "d".
  if (charLimit_ > 0 && length() > static_cast<std::size_t>(charLimit_)) setValue(value());
}

std::string TextArea::value() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += '\n';
    out += edit::join(lines_[i]);
  }
  return out;
}

std::size_t TextArea::length() const {
  // Each line break counts as one; lines_ must never be empty, or this subtraction wraps around.
  std::size_t n = lines_.size() - 1;
  for (const auto& l : lines_) n += l.size();
  return n;
}

void TextArea::reset() {
  lines_.assign(1, {});
  row_ = col_ = top_ = 0;
  stickyCell_.reset();
}

void TextArea::setValue(std::string_view text) {
  reset();
  insertString(text);
}

std::size_t TextArea::room() const {
  if (charLimit_ <= 0) return std::string::npos;
  const auto limit = static_cast<std::size_t>(charLimit_);
  const std::size_t have = length();
  return have >= limit ? 0 : limit - have;
}

void TextArea::insertString(std::string_view text) {
  insert(edit::sanitize(text, true, room()));
  scrollToCursor();
}

void TextArea::setCursor(std::size_t line, std::size_t column) {
  row_ = std::min(line, lines_.size() - 1);
  col_ = std::min(column, lines_[row_].size());
  stickyCell_.reset();
  scrollToCursor();
}

void TextArea::insert(const edit::Graphemes& text) {
  // Only as many graphemes as room() allows are inserted; the rest of the text is dropped.
  const std::size_t count = std::min(text.size(), room());
  if (count == 0) return;
  // Cut the line at the cursor, append the text, then put the rest back.
  const std::size_t startRow = row_, startCol = col_;
  edit::Graphemes tail(lines_[row_].begin() + static_cast<std::ptrdiff_t>(col_), lines_[row_].end());
  lines_[row_].resize(col_);
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] == "\n") {
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1, edit::Graphemes{});
      ++row_;
    } else {
      lines_[row_].push_back(text[i]);
    }
  }
  col_ = lines_[row_].size();
  lines_[row_].insert(lines_[row_].end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  // Typed text segments as pasted text does: join across both edges.
  edit::joinAt(lines_[row_], col_);
  // The end edge is joined first because a join at the start edge shifts later indices. When that
  // join merged elements on the cursor's row, col_ moves back by one to stay after the inserted
  // text.
  if (edit::joinAt(lines_[startRow], startCol) && startRow == row_) --col_;
}

void TextArea::newline() { insert(edit::Graphemes{"\n"}); }

void TextArea::deleteBackward() {
  // At the start of a line, the line is appended to the previous one and the cursor lands where
  // they meet; at the very start of the text nothing happens.
  if (col_ > 0) {
    lines_[row_].erase(lines_[row_].begin() + static_cast<std::ptrdiff_t>(col_) - 1);
    --col_;
  } else if (row_ > 0) {
    auto& prev = lines_[row_ - 1];
    col_ = prev.size();
    prev.insert(prev.end(), lines_[row_].begin(), lines_[row_].end());
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_));
    --row_;
  }
}

void TextArea::deleteForward() {
  auto& line = lines_[row_];
  // At the end of a line the next line is pulled up onto this one; at the end of the text nothing
  // happens.
  if (col_ < line.size()) {
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(col_));
  } else if (row_ + 1 < lines_.size()) {
    line.insert(line.end(), lines_[row_ + 1].begin(), lines_[row_ + 1].end());
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1);
  }
}

std::vector<TextArea::Row> TextArea::rows(const std::vector<edit::Graphemes>& lines) const {
  const int cw = contentWidth();
  std::vector<Row> out;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    std::size_t start = 0;
    int used = 0;
    // The loop runs one past the last grapheme to count the cursor cell after the end. A row
    // breaks only when it already holds something, so a grapheme wider than the content still gets
    // a row. With 3 cells, "abc" gives rows [0,3) and [3,4).
    for (std::size_t i = 0; i <= line.size(); ++i) {
      const int w = cellsOf(line, i);
      if (used + w > cw && i > start) {
        out.push_back({l, start, i});
        start = i;
        used = 0;
      }
      used += w;
    }
    out.push_back({l, start, line.size() + 1});
  }
  return out;
}

std::size_t TextArea::cursorRow(const std::vector<Row>& rs) const {
  for (std::size_t i = 0; i < rs.size(); ++i) {
    // Ends are exclusive and the next row starts at the same index, so a cursor at a wrap point
    // shows at the start of the next row.
    if (rs[i].line == row_ && col_ >= rs[i].start && col_ < rs[i].end) return i;
  }
  return 0;
}

void TextArea::moveVertical(int direction) {
  const auto rs = rows(lines_);
  const std::size_t r = cursorRow(rs);
  // At the first or last row nothing moves; handleKey still keeps the sticky cell.
  if ((direction < 0 && r == 0) || (direction > 0 && r + 1 >= rs.size())) return;
  // The cell offset within the current visual row is taken once and reused while the moves stay
  // vertical.
  if (!stickyCell_) {
    int cell = 0;
    for (std::size_t i = rs[r].start; i < col_; ++i) cell += cellsOf(lines_[row_], i);
    stickyCell_ = cell;
  }
  const Row& target = rs[direction < 0 ? r - 1 : r + 1];
  const auto& line = lines_[target.line];
  std::size_t i = target.start;
  int acc = 0;
  while (i + 1 < target.end && acc + cellsOf(line, i) <= *stickyCell_) acc += cellsOf(line, i++);
  row_ = target.line;
  col_ = i;
}

void TextArea::scrollToCursor() {
  const auto rs = rows(lines_);
  const std::size_t r = cursorRow(rs);
  const auto h = static_cast<std::size_t>(height_);
  if (r < top_) top_ = r;
  if (r >= top_ + h) top_ = r + 1 - h;
  // After lines were removed, show as many rows as there are.
  if (rs.size() >= h) {
    top_ = std::min(top_, rs.size() - h);
  } else {
    top_ = 0;
  }
}

void TextArea::handleKey(const tea::KeyMsg& key) {
  // line is taken before branching. Branches that change the line list call helpers and do not use
  // it afterwards, since adding or erasing lines can leave the reference dangling.
  auto& line = lines_[row_];
  bool vertical = false;
  // Pasted text is checked first, so it never matches a binding; bindings come before typed text,
  // so a bound key is never inserted.
  if (key.paste) {
    insert(edit::sanitize(key.key, true, room()));
  } else if (keys_.insertNewline.matches(key)) {
    newline();
  } else if (keys_.deleteWordBackward.matches(key)) {
    // At a line edge, the word deletions and the delete-after-cursor key join lines instead.
    if (col_ == 0) {
      deleteBackward();
    } else {
      const std::size_t from = edit::wordStartBefore(line, col_);
      line.erase(line.begin() + static_cast<std::ptrdiff_t>(from), line.begin() + static_cast<std::ptrdiff_t>(col_));
      col_ = from;
    }
  } else if (keys_.deleteWordForward.matches(key)) {
    if (col_ == line.size()) {
      deleteForward();
    } else {
      const std::size_t to = edit::wordEndAfter(line, col_);
      line.erase(line.begin() + static_cast<std::ptrdiff_t>(col_), line.begin() + static_cast<std::ptrdiff_t>(to));
    }
  } else if (keys_.deleteAfterCursor.matches(key)) {
    if (col_ == line.size()) {
      deleteForward();
    } else {
      line.resize(col_);
    }
  } else if (keys_.deleteBeforeCursor.matches(key)) {
    line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(col_));
    col_ = 0;
  } else if (keys_.deleteCharacterBackward.matches(key)) {
    deleteBackward();
  } else if (keys_.deleteCharacterForward.matches(key)) {
    deleteForward();
  } else if (keys_.characterForward.matches(key)) {
    if (col_ < line.size()) {
      ++col_;
    } else if (row_ + 1 < lines_.size()) {
      ++row_;
      col_ = 0;
    }
  } else if (keys_.characterBackward.matches(key)) {
    if (col_ > 0) {
      --col_;
    } else if (row_ > 0) {
      --row_;
      col_ = lines_[row_].size();
    }
  } else if (keys_.wordForward.matches(key)) {
    if (col_ == line.size() && row_ + 1 < lines_.size()) {
      ++row_;
      col_ = 0;
    } else {
      col_ = edit::wordEndAfter(line, col_);
    }
  } else if (keys_.wordBackward.matches(key)) {
    if (col_ == 0 && row_ > 0) {
      --row_;
      col_ = lines_[row_].size();
    } else {
      col_ = edit::wordStartBefore(line, col_);
    }
  } else if (keys_.lineNext.matches(key)) {
    moveVertical(+1);
    vertical = true;
  } else if (keys_.linePrevious.matches(key)) {
    moveVertical(-1);
    vertical = true;
  } else if (keys_.lineStart.matches(key)) {
    col_ = 0;
  } else if (keys_.lineEnd.matches(key)) {
    col_ = line.size();
  } else if (keys_.inputBegin.matches(key)) {
    row_ = col_ = 0;
  } else if (keys_.inputEnd.matches(key)) {
    row_ = lines_.size() - 1;
    col_ = lines_[row_].size();
  } else if (edit::isTypedText(key.key)) {
    insert(edit::split(key.key));
  } else {
    return;  // a key this field does not use
  }
  if (!vertical) stickyCell_.reset();
  scrollToCursor();
}

tea::Cmd TextArea::update(const tea::Msg& msg) {
  if (const auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
    if (!focused()) return {};
    handleKey(*key);
  }
  return cursor_.update(msg);
}

std::string TextArea::view() const {
  const int cw = contentWidth();
  // The placeholder replaces the text only when the field is empty and a placeholder is set; it
  // wraps through the same rows().
  const bool showPlaceholder = lines_.size() == 1 && lines_[0].empty() && !placeholder_.empty();
  std::vector<edit::Graphemes> placeholderLines;
  if (showPlaceholder) {
    for (auto l : splitLines(placeholder_)) placeholderLines.push_back(edit::sanitize(l, false));
  }
  const auto& lines = showPlaceholder ? placeholderLines : lines_;
  const Style& text = showPlaceholder ? placeholderStyle_ : textStyle_;
  const auto rs = rows(lines);
  const std::string prompt = promptStyle_.render(prompt_);

  std::string out;
  // Exactly height_ rows are drawn; rows past the text are the prompt followed by blank cells.
  for (std::size_t i = top_; i < top_ + static_cast<std::size_t>(height_); ++i) {
    if (i > top_) out += '\n';
    out += prompt;
    if (i >= rs.size()) {
      out += std::string(static_cast<std::size_t>(cw), ' ');
      continue;
    }
    const Row& r = rs[i];
    const auto& line = lines[r.line];
    // Where the cursor sits on this row, if it does: the first character of
    // the placeholder, or the cursor position in the text.
    std::optional<std::size_t> at;
    if (showPlaceholder) {
      if (i == 0) at = 0;
    } else if (r.line == row_ && col_ >= r.start && col_ < r.end) {
      at = col_;
    }
    std::string before, after;
    int used = 0;
    std::string cell;
    for (std::size_t k = r.start; k < r.end; ++k) {
      const std::string ch = k < line.size() ? line[k] : std::string(" ");
      if (at && k == *at) {
        Cursor c = cursor_;
        c.setChar(ch);
        c.setTextStyle(text);
        cell = c.view();
      } else if (at && k > *at) {
        after += ch;
      } else {
        before += ch;
      }
      used += cellsOf(line, k);
    }
    // Text before and after the cursor is rendered separately, so the cursor cell's sequences do
    // not sit inside the text styling.
    out += text.render(before) + cell + text.render(after);
    if (used < cw) out += std::string(static_cast<std::size_t>(cw - used), ' ');
  }
  return out;
}

}  // namespace otx::ui
