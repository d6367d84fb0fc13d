/*
 * Keeps a single-line value as a vector of grapheme clusters with a cursor index pos_ and a scroll
 * index offset_. update passes key messages to handleKey only while focused, and every other
 * message goes to the cursor for blinking. handleKey applies the first binding that matches and
 * edits through insert and erase, which apply the character limit and the validator;
 * scrollToCursor then fixes offset_, so view() can draw from offset_ with the cursor cell in
 * sight. err_ holds the validator's last verdict: insert refuses an edit it rejects, while erase
 * and setValue keep the change and only record the error.
 */
#include "ui/text_input.h"

#include <algorithm>

#include "ui/text.h"
#include "ui/theme.h"

namespace otx::ui {

TextInput::TextInput() : TextInput(Options{}) {}

TextInput::TextInput(Options options)
    : prompt_(std::move(options.prompt)),
      placeholder_(std::move(options.placeholder)),
      width_(std::max(options.width, 0)),
      charLimit_(std::max(options.charLimit, 0)),
      echoMode_(options.echoMode),
      echoChar_(std::move(options.echoCharacter)),
      validate_(std::move(options.validator)) {
  // The placeholder style comes from the theme at construction; setPlaceholderStyle replaces it.
  placeholderStyle_ = theme().placeholder;
}

tea::Cmd TextInput::focus() { return cursor_.focus(); }

void TextInput::blur() { cursor_.blur(); }

void TextInput::setWidth(int cells) {
  width_ = std::max(cells, 0);
  // A new width can leave the cursor outside the shown range, so offset_ is worked out again.
  scrollToCursor();
}

void TextInput::setCharLimit(int limit) {
  charLimit_ = std::max(limit, 0);
  // Cutting keeps the first charLimit_ clusters, and the cursor is pulled back to the new end.
  if (charLimit_ > 0 && value_.size() > static_cast<std::size_t>(charLimit_)) {
    value_.resize(static_cast<std::size_t>(charLimit_));
    pos_ = std::min(pos_, value_.size());
    revalidate();
    scrollToCursor();
  }
}

void TextInput::setValue(std::string_view text) {
  // Line breaks are flattened to blanks (trailing ones dropped), and the value is cut to the
  // limit; the validator's verdict is recorded, not enforced.
  value_ = edit::sanitize(text, false, charLimit_ > 0 ? static_cast<std::size_t>(charLimit_) : std::string::npos);
  pos_ = value_.size();
  offset_ = 0;
  revalidate();
  scrollToCursor();
}

void TextInput::reset() {
  value_.clear();
  pos_ = 0;
  offset_ = 0;
  // The error is cleared without asking the validator, so an empty value it would refuse shows no
  // error until the next edit.
  err_.reset();
}

void TextInput::setCursor(std::size_t pos) {
  pos_ = std::min(pos, value_.size());
  scrollToCursor();
}

void TextInput::revalidate() {
  err_.reset();
  if (!validate_) return;
  if (auto ok = validate_(value()); !ok) err_ = ok.error();
}

std::size_t TextInput::room() const {
  if (charLimit_ <= 0) return std::string::npos;
  const auto limit = static_cast<std::size_t>(charLimit_);
  // Limit 5 with 3 clusters gives 2; at or over the limit gives 0.
  return value_.size() >= limit ? 0 : limit - value_.size();
}

void TextInput::insert(edit::Graphemes text) {
  // Without a limit room() is npos and nothing is cut; an insert that has no room left returns
  // before err_ is touched.
  if (text.size() > room()) text.resize(room());
  if (text.empty()) return;
  // Inserted into a copy only when a validator may refuse it.
  edit::Graphemes candidate;
  // With a validator the edit goes into a copy, so a refusal leaves value_ as it was.
  edit::Graphemes& target = validate_ ? (candidate = value_) : value_;
  const std::size_t end = pos_ + text.size();
  target.insert(target.begin() + static_cast<std::ptrdiff_t>(pos_), std::make_move_iterator(text.begin()),
                std::make_move_iterator(text.end()));
  // The right edge is joined before the left, because a join at pos_ would move the right edge
  // down by one. Example: "cafe!" with the cursor at 4 and a combining mark typed: end is 5, the
  // mark does not join "!", it does join "e", so pos_ becomes 5 - 1 = 4.
  edit::joinAt(target, end);
  const bool joinedLeft = edit::joinAt(target, pos_);
  if (validate_) {
    if (auto ok = validate_(edit::join(candidate)); !ok) {
      err_ = ok.error();  // refused: the value stays as it was
      return;
    }
    err_.reset();
    value_ = std::move(candidate);
  }
  pos_ = end - (joinedLeft ? 1 : 0);
}

void TextInput::erase(std::size_t from, std::size_t to) {
  // An empty or reversed range does nothing, so a delete at either end is harmless; deletions are
  // never refused by the validator.
  to = std::min(to, value_.size());
  if (from >= to) return;
  value_.erase(value_.begin() + static_cast<std::ptrdiff_t>(from), value_.begin() + static_cast<std::ptrdiff_t>(to));
  pos_ = from;
  revalidate();
}

void TextInput::handleKey(const tea::KeyMsg& key) {
  if (key.paste) {
    // A paste is cleaned, cut to the room left, and inserted as one edit, so the validator judges
    // it whole.
    insert(edit::sanitize(key.key, false, room()));
  } else if (keys_.deleteWordBackward.matches(key)) {
    erase(edit::wordStartBefore(value_, pos_), pos_);
  } else if (keys_.deleteWordForward.matches(key)) {
    erase(pos_, edit::wordEndAfter(value_, pos_));
  } else if (keys_.deleteAfterCursor.matches(key)) {
    erase(pos_, value_.size());
  } else if (keys_.deleteBeforeCursor.matches(key)) {
    erase(0, pos_);
  } else if (keys_.deleteCharacterBackward.matches(key)) {
    if (pos_ > 0) erase(pos_ - 1, pos_);
  } else if (keys_.deleteCharacterForward.matches(key)) {
    erase(pos_, pos_ + 1);
  } else if (keys_.characterForward.matches(key)) {
    pos_ = std::min(pos_ + 1, value_.size());
  } else if (keys_.characterBackward.matches(key)) {
    if (pos_ > 0) --pos_;
  } else if (keys_.wordForward.matches(key)) {
    pos_ = edit::wordEndAfter(value_, pos_);
  } else if (keys_.wordBackward.matches(key)) {
    pos_ = edit::wordStartBefore(value_, pos_);
  } else if (keys_.lineStart.matches(key)) {
    pos_ = 0;
  } else if (keys_.lineEnd.matches(key)) {
    pos_ = value_.size();
  } else if (edit::isTypedText(key.key)) {
    insert(edit::split(key.key));
  }
  scrollToCursor();
}

tea::Cmd TextInput::update(const tea::Msg& msg) {
  if (const auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
    // A blurred field drops keys before they reach the cursor as well.
    if (!focused()) return {};
    handleKey(*key);
  }
  return cursor_.update(msg);
}

std::string TextInput::shown(std::size_t i) const {
  switch (echoMode_) {
    case EchoMode::kNormal:
      return value_[i];
    case EchoMode::kPassword:
      return echoChar_;
    case EchoMode::kNone:
      return {};
  }
  return {};
}

void TextInput::scrollToCursor() {
  if (width_ <= 0) {
    offset_ = 0;
    return;
  }
  // Every walk below stops once it has covered the width, so a long value
  // costs no more than a short one.
  offset_ = std::min(offset_, pos_);
  // The cursor cell needs room too: the character under it, or a blank at the end.
  const int cursorCell = pos_ < value_.size() ? std::max(displayWidth(shown(pos_)), 1) : 1;
  int used = cursorCell;
  std::size_t first = pos_;
  while (first > offset_ && used + displayWidth(shown(first - 1)) <= width_) used += displayWidth(shown(--first));
  if (first > offset_) {
    offset_ = first;  // the cursor went past the right edge
    return;
  }
  // After a deletion, pull text in from the left rather than leave room empty.
  int tail = used;
  // Example: "abcdefgh", cursor at 8, offset 6: g, h and the cursor cell use 3, so f and e are
  // pulled in, offset becomes 4, and the view shows "efgh ".
  for (std::size_t i = pos_ + 1; i < value_.size() && tail <= width_; ++i) tail += displayWidth(shown(i));
  while (offset_ > 0 && tail + displayWidth(shown(offset_ - 1)) <= width_) tail += displayWidth(shown(--offset_));
}

std::string TextInput::placeholderView() const {
  auto chars = edit::split(placeholder_);
  std::string out;
  int used = 0;
  // A copy, because view is const and the character under the cursor differs here.
  Cursor c = cursor_;
  c.setTextStyle(placeholderStyle_);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const int w = displayWidth(chars[i]);
    if (width_ > 0 && used + w > width_) break;
    // When focused, the first placeholder character is drawn inside the cursor, so the cursor
    // shows at the start of the empty field.
    if (i == 0 && focused()) {
      c.setChar(chars[0]);
      out += c.view();
    } else {
      out += placeholderStyle_.render(chars[i]);
    }
    used += w;
  }
  if (width_ > 0 && used < width_) out += std::string(static_cast<std::size_t>(width_ - used), ' ');
  return out;
}

std::string TextInput::view() const {
  std::string out = promptStyle_.render(prompt_);
  if (value_.empty() && !placeholder_.empty()) return out + placeholderView();

  int used = 0;
  std::string before;
  for (std::size_t i = offset_; i < pos_; ++i) {
    before += shown(i);
    used += displayWidth(shown(i));
  }
  out += textStyle_.render(before);

  Cursor c = cursor_;
  c.setTextStyle(textStyle_);
  std::string under = pos_ < value_.size() ? shown(pos_) : std::string();
  // At the end of the text, or when kNone echoes nothing, the cursor sits on a blank.
  if (under.empty()) under = " ";  // end of text, or nothing echoed
  const bool atEnd = pos_ >= value_.size();
  c.setChar(under);
  // Unfocused at the end of the text: nothing to draw under the cursor.
  if (!(atEnd && !focused() && width_ <= 0)) {
    out += c.view();
    used += displayWidth(under);
  }

  std::string after;
  for (std::size_t i = pos_ + 1; i < value_.size(); ++i) {
    const int w = displayWidth(shown(i));
    // With a width, drawing stops at the first character that does not fit; without one, the whole
    // rest is drawn.
    if (width_ > 0 && used + w > width_) break;
    after += shown(i);
    used += w;
  }
  out += textStyle_.render(after);
  if (width_ > 0 && used < width_) out += std::string(static_cast<std::size_t>(width_ - used), ' ');
  return out;
}

}  // namespace otx::ui
