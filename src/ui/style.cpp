/*
 * Style is a value in which each setter copies the style and changes one field; render turns text
 * into a block. render expands tabs, then either drops the line breaks and only applies attributes
 * (inline), or wraps to the content width, aligns and pads lines to one inner width, and adds
 * vertical padding and minimum-height blank rows. It then frames the rows with border and margin
 * and cuts the result to maxHeight and maxWidth. appendStyled and appendBlanks emit styled text
 * and background-coloured blanks, and sgr builds the attribute sequence that opens each line.
 */
#include "ui/style.h"

#include <algorithm>

#include "ui/text.h"

namespace otx::ui {

namespace {

// Indexes into the four-entry padding, margin and border-side arrays, in the order top, right,
// bottom, left.
enum Side { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

// Every tab becomes exactly tabWidth blanks whatever its column; a width of 0 removes tabs.
std::string expandTabs(std::string_view text, int tabWidth) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') {
      out.append(static_cast<std::size_t>(tabWidth), ' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Appends `line` drawn with `open`; resets inside the line reopen the style so
// nested styling does not end the outer one early.
void appendStyled(std::string& out, std::string_view line, const std::string& open) {
  if (open.empty() || line.empty()) {
    out.append(line);
    return;
  }
  out.append(open);
  std::size_t i = 0;
  while (true) {
    // Both the long and short reset forms are searched. Whichever comes first is the cut, and its
    // 4- or 3-byte length says how much to copy before reopening.
    std::size_t a = line.find("\x1b[0m", i);
    std::size_t b = line.find("\x1b[m", i);
    std::size_t at = std::min(a, b);
    // min of two npos is npos, so this means neither reset form remains.
    if (at == std::string_view::npos) {
      out.append(line.substr(i));
      break;
    }
    const std::size_t len = (at == a) ? 4 : 3;
    out.append(line.substr(i, at + len - i));
    out.append(open);
    i = at + len;
  }
  // A closing reset keeps the style from running into whatever follows the line.
  out.append(kReset);
}

// Blanks carry only the background, so padding and alignment gaps show the block's colour. Counts
// of zero or less emit nothing.
void appendBlanks(std::string& out, int n, const std::string& bgOpen) {
  if (n <= 0) return;
  if (!bgOpen.empty()) out.append(bgOpen);
  out.append(static_cast<std::size_t>(n), ' ');
  if (!bgOpen.empty()) out.append(kReset);
}

}  // namespace

Style Style::withAttr(Attr a, bool on) const {
  Style s = *this;
  // The attribute is recorded as set even when turned off, so an explicit off is kept and inherit
  // never takes that attribute from a parent.
  s.attrSet_ |= a;
  if (on) {
    s.attrOn_ |= a;
  } else {
    s.attrOn_ &= static_cast<std::uint16_t>(~a);
  }
  return s;
}

Style Style::foreground(Color c) const {
  Style s = *this;
  s.fg_ = c;
  s.fgSet_ = true;
  return s;
}
Style Style::background(Color c) const {
  Style s = *this;
  s.bg_ = c;
  s.bgSet_ = true;
  return s;
}
Style Style::bold(bool on) const { return withAttr(kBold, on); }
Style Style::italic(bool on) const { return withAttr(kItalic, on); }
Style Style::underline(bool on) const { return withAttr(kUnderline, on); }
Style Style::strikethrough(bool on) const { return withAttr(kStrike, on); }
Style Style::faint(bool on) const { return withAttr(kFaint, on); }
Style Style::reverse(bool on) const { return withAttr(kReverse, on); }

Style Style::width(int cells) const {
  Style s = *this;
  // Negative sizes become 0, which the layout treats as unset.
  s.width_ = std::max(cells, 0);
  return s;
}
Style Style::height(int lines) const {
  Style s = *this;
  s.height_ = std::max(lines, 0);
  return s;
}
Style Style::maxWidth(int cells) const {
  Style s = *this;
  s.maxWidth_ = std::max(cells, 0);
  return s;
}
Style Style::maxHeight(int lines) const {
  Style s = *this;
  s.maxHeight_ = std::max(lines, 0);
  return s;
}
Style Style::align(Align a) const {
  Style s = *this;
  s.align_ = a;
  return s;
}
Style Style::alignVertical(Pos p) const {
  Style s = *this;
  s.alignV_ = p;
  return s;
}
Style Style::tabWidth(int cells) const {
  Style s = *this;
  // -1 (keep tabs) is the lowest value allowed; anything below it becomes -1.
  s.tabWidth_ = std::max(cells, -1);
  return s;
}
Style Style::inlined(bool on) const {
  Style s = *this;
  s.inline_ = on;
  return s;
}

Style Style::padding(int all) const { return padding(all, all, all, all); }
Style Style::padding(int vertical, int horizontal) const {
  return padding(vertical, horizontal, vertical, horizontal);
}
Style Style::padding(int top, int right, int bottom, int left) const {
  Style s = *this;
  s.pad_[kTop] = std::max(top, 0);
  s.pad_[kRight] = std::max(right, 0);
  s.pad_[kBottom] = std::max(bottom, 0);
  s.pad_[kLeft] = std::max(left, 0);
  return s;
}
// Each one-side setter goes through the four-side form, so its value gets the same clamping to 0.
Style Style::paddingTop(int n) const { return padding(n, pad_[kRight], pad_[kBottom], pad_[kLeft]); }
Style Style::paddingRight(int n) const { return padding(pad_[kTop], n, pad_[kBottom], pad_[kLeft]); }
Style Style::paddingBottom(int n) const { return padding(pad_[kTop], pad_[kRight], n, pad_[kLeft]); }
Style Style::paddingLeft(int n) const { return padding(pad_[kTop], pad_[kRight], pad_[kBottom], n); }

Style Style::margin(int all) const { return margin(all, all, all, all); }
Style Style::margin(int vertical, int horizontal) const {
  return margin(vertical, horizontal, vertical, horizontal);
}
Style Style::margin(int top, int right, int bottom, int left) const {
  Style s = *this;
  s.margin_[kTop] = std::max(top, 0);
  s.margin_[kRight] = std::max(right, 0);
  s.margin_[kBottom] = std::max(bottom, 0);
  s.margin_[kLeft] = std::max(left, 0);
  return s;
}
Style Style::marginTop(int n) const {
  return margin(n, margin_[kRight], margin_[kBottom], margin_[kLeft]);
}
Style Style::marginRight(int n) const {
  return margin(margin_[kTop], n, margin_[kBottom], margin_[kLeft]);
}
Style Style::marginBottom(int n) const {
  return margin(margin_[kTop], margin_[kRight], n, margin_[kLeft]);
}
Style Style::marginLeft(int n) const {
  return margin(margin_[kTop], margin_[kRight], margin_[kBottom], n);
}

Style Style::border(const Border& b) const { return border(b, true, true, true, true); }
Style Style::border(const Border& b, bool top, bool right, bool bottom, bool left) const {
  Style s = *this;
  s.border_ = b;
  s.borderSide_[kTop] = top;
  s.borderSide_[kRight] = right;
  s.borderSide_[kBottom] = bottom;
  s.borderSide_[kLeft] = left;
  return s;
}
Style Style::borderTop(bool on) const {
  Style s = *this;
  s.borderSide_[kTop] = on;
  return s;
}
Style Style::borderRight(bool on) const {
  Style s = *this;
  s.borderSide_[kRight] = on;
  return s;
}
Style Style::borderBottom(bool on) const {
  Style s = *this;
  s.borderSide_[kBottom] = on;
  return s;
}
Style Style::borderLeft(bool on) const {
  Style s = *this;
  s.borderSide_[kLeft] = on;
  return s;
}
Style Style::borderForeground(Color c) const {
  Style s = *this;
  s.borderFg_ = c;
  return s;
}
Style Style::borderBackground(Color c) const {
  Style s = *this;
  s.borderBg_ = c;
  return s;
}

Style Style::inherit(const Style& parent) const {
  Style s = *this;
  // Takes only the attributes the parent set and this style did not. A parent with bold on and a
  // child with italic on give both, and the child's values win for anything it set.
  const std::uint16_t fromParent = static_cast<std::uint16_t>(parent.attrSet_ & ~attrSet_);
  s.attrSet_ |= fromParent;
  s.attrOn_ = static_cast<std::uint16_t>((attrOn_ & attrSet_) | (parent.attrOn_ & fromParent));
  if (!fgSet_ && parent.fgSet_) {
    s.fg_ = parent.fg_;
    s.fgSet_ = true;
  }
  if (!bgSet_ && parent.bgSet_) {
    s.bg_ = parent.bg_;
    s.bgSet_ = true;
  }
  return s;
}

bool Style::hasBorder() const {
  // Raw indexes in the Side order: top, right, bottom, left.
  return borderSide_[0] || borderSide_[1] || borderSide_[2] || borderSide_[3];
}

int Style::horizontalBorderSize() const {
  // Side borders count their glyph's display width; top and bottom borders count one line each.
  return (borderSide_[kLeft] ? displayWidth(border_.left) : 0) +
         (borderSide_[kRight] ? displayWidth(border_.right) : 0);
}
int Style::verticalBorderSize() const {
  return (borderSide_[kTop] ? 1 : 0) + (borderSide_[kBottom] ? 1 : 0);
}
int Style::horizontalFrameSize() const {
  return pad_[kLeft] + pad_[kRight] + margin_[kLeft] + margin_[kRight] + horizontalBorderSize();
}
int Style::verticalFrameSize() const {
  return pad_[kTop] + pad_[kBottom] + margin_[kTop] + margin_[kBottom] + verticalBorderSize();
}

bool Style::hasTextAttributes() const {
  // An attribute set to off, or a colour whose value is unset, does not count.
  return (attrOn_ & attrSet_) != 0 || (fgSet_ && fg_.isSet()) || (bgSet_ && bg_.isSet());
}

std::string Style::sgr(const ColorEnv& env) const {
  std::string params;
  auto add = [&params](std::string_view p) {
    if (!params.empty()) params.push_back(';');
    params.append(p);
  };
  // Only attributes both set and on are emitted, as the standard SGR codes: 1 bold, 2 faint, 3
  // italic, 4 underline, 7 reverse, 9 strike.
  const std::uint16_t on = attrOn_ & attrSet_;
  if (on & kBold) add("1");
  if (on & kFaint) add("2");
  if (on & kItalic) add("3");
  if (on & kUnderline) add("4");
  if (on & kReverse) add("7");
  if (on & kStrike) add("9");
  if (fgSet_) {
    std::string c;
    // appendSgr may add nothing for the colour environment; then no parameter is added.
    if (fg_.appendSgr(c, false, env)) add(c);
  }
  if (bgSet_) {
    std::string c;
    if (bg_.appendSgr(c, true, env)) add(c);
  }
  if (params.empty()) return {};
  return "\x1b[" + params + "m";
}

std::string Style::render(std::string_view text) const {
  const ColorEnv& env = colorEnv();
  const std::string open = sgr(env);

  std::string expanded;
  // tabWidth -1 keeps tabs; 0 and up expands them. Text with no tab is left as is.
  if (tabWidth_ >= 0 && text.find('\t') != std::string_view::npos) {
    expanded = expandTabs(text, tabWidth_);
    text = expanded;
  }

  // Inline: line breaks are dropped, attributes are applied once over the whole text, and only
  // maxWidth is honoured.
  if (inline_) {
    std::string flat;
    flat.reserve(text.size());
    for (char c : text) {
      if (c != '\n') flat.push_back(c);
    }
    std::string out;
    appendStyled(out, flat, open);
    if (maxWidth_ > 0) return truncate(out, maxWidth_);
    return out;
  }

  // The width includes padding. width(20) with padding 1 on each side leaves 18 cells to wrap to;
  // a padding that eats all the width gives 0, so there is no wrap.
  const int contentWidth = width_ > 0 ? std::max(width_ - pad_[kLeft] - pad_[kRight], 0) : 0;
  std::string wrapped;
  if (contentWidth > 0) {
    wrapped = wrap(text, contentWidth);
    text = wrapped;
  }
  std::vector<std::string_view> lines = splitLines(text);
  std::vector<int> widths;
  widths.reserve(lines.size());
  int textWidth = 0;
  for (auto line : lines) {
    widths.push_back(displayWidth(line));
    textWidth = std::max(textWidth, widths.back());
  }
  // A line wider than the content width, for example when no width is set and contentWidth is 0,
  // widens the whole block.
  const int innerWidth = std::max(textWidth, contentWidth);

  std::string bgOpen;
  if (bgSet_) {
    std::string params;
    if (bg_.appendSgr(params, true, env)) bgOpen = "\x1b[" + params + "m";
  }
  // Any of these needs rows of equal width; otherwise each line is only styled, with no padding or
  // alignment blanks.
  const bool rectangular = width_ > 0 || align_ != Align::kLeft || hasBorder() || pad_[kLeft] > 0 ||
                           pad_[kRight] > 0 || !bgOpen.empty() || height_ > 0 || pad_[kTop] > 0 ||
                           pad_[kBottom] > 0;

  // Minimum height: blank text lines placed by alignVertical.
  const int textLines = static_cast<int>(lines.size());
  // height counts padding. height 6 with padding 1 above and below asks for 4 text lines, so 2
  // lines of text leave 2 extra: centred gives 1 above and 1 below. With 3 extra, centred gives 1
  // above and 2 below.
  const int wantText = height_ > 0 ? std::max(height_ - pad_[kTop] - pad_[kBottom], 0) : 0;
  int blankAbove = 0, blankBelow = 0;
  if (wantText > textLines) {
    const int extra = wantText - textLines;
    if (alignV_ == Pos::kCenter) {
      blankAbove = extra / 2;
    } else if (alignV_ == Pos::kBottom) {
      blankAbove = extra;
    }
    blankBelow = extra - blankAbove;
  }

  // Body lines (padding included, border and margin not yet).
  const int rowWidth = innerWidth + pad_[kLeft] + pad_[kRight];
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(textLines + blankAbove + blankBelow + pad_[kTop] +
                                        pad_[kBottom]));
  // Blank rows stay empty unless the block is rectangular, so plain text gets no trailing spaces.
  auto blankRow = [&] {
    std::string r;
    if (rectangular) appendBlanks(r, rowWidth, bgOpen);
    return r;
  };
  for (int k = 0; k < pad_[kTop] + blankAbove; ++k) rows.push_back(blankRow());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string r;
    r.reserve(lines[k].size() + open.size() + 16);
    if (!rectangular) {
      appendStyled(r, lines[k], open);
      rows.push_back(std::move(r));
      continue;
    }
    // Centring puts the smaller half of the gap on the left: a gap of 5 gives 2 blanks before and
    // 3 after, plus the side padding.
    const int gap = innerWidth - widths[k];
    int left = 0;
    if (align_ == Align::kCenter) {
      left = gap / 2;
    } else if (align_ == Align::kRight) {
      left = gap;
    }
    appendBlanks(r, pad_[kLeft] + left, bgOpen);
    appendStyled(r, lines[k], open);
    appendBlanks(r, gap - left + pad_[kRight], bgOpen);
    rows.push_back(std::move(r));
  }
  for (int k = 0; k < blankBelow + pad_[kBottom]; ++k) rows.push_back(blankRow());

  // Border.
  std::string borderOpen;
  {
    std::string params;
    // Border foreground and background parameters are joined with ';', and the sequence is closed
    // with 'm' only when either is present.
    if (borderFg_.appendSgr(params, false, env)) borderOpen = "\x1b[" + params;
    std::string bgParams;
    if (borderBg_.appendSgr(bgParams, true, env)) {
      borderOpen += borderOpen.empty() ? "\x1b[" + bgParams : ";" + bgParams;
    }
    if (!borderOpen.empty()) borderOpen += "m";
  }
  // One open and reset pair wraps the whole run of repeated glyphs.
  auto glyph = [&borderOpen](std::string& out, std::string_view g, int times) {
    if (times <= 0 || g.empty()) return;
    if (!borderOpen.empty()) out.append(borderOpen);
    for (int k = 0; k < times; ++k) out.append(g);
    if (!borderOpen.empty()) out.append(kReset);
  };
  const bool bt = borderSide_[kTop], br = borderSide_[kRight], bb = borderSide_[kBottom],
             bl = borderSide_[kLeft];
  const std::string marginLeft(static_cast<std::size_t>(margin_[kLeft]), ' ');
  const std::string marginRight(static_cast<std::size_t>(margin_[kRight]), ' ');
  // Margin rows span the body, both side borders and both margins, so they match the framed rows'
  // width.
  const int fullWidth = rowWidth + horizontalBorderSize() + margin_[kLeft] + margin_[kRight];
  const std::string marginRow(static_cast<std::size_t>(fullWidth), ' ');

  std::string out;
  out.reserve(rows.size() * static_cast<std::size_t>(rowWidth + 24) + 64);
  bool firstRow = true;
  // Puts '\n' between rows, never after the last one.
  auto newRow = [&] {
    if (!firstRow) out.push_back('\n');
    firstRow = false;
  };
  for (int k = 0; k < margin_[kTop]; ++k) {
    newRow();
    out.append(marginRow);
  }
  auto edge = [&](std::string_view leftCorner, std::string_view fill, std::string_view rightCorner) {
    newRow();
    out.append(marginLeft);
    if (bl) glyph(out, leftCorner, 1);
    // The fill is repeated rowWidth / fill width times: a 1-cell fill over a 10-cell row gives 10
    // copies. The max(…, 1) guards the division when the fill has no width.
    glyph(out, fill, rowWidth / std::max(displayWidth(fill), 1));
    if (br) glyph(out, rightCorner, 1);
    out.append(marginRight);
  };
  if (bt) edge(border_.topLeft, border_.top, border_.topRight);
  for (auto& r : rows) {
    newRow();
    out.append(marginLeft);
    if (bl) glyph(out, border_.left, 1);
    out.append(r);
    if (br) glyph(out, border_.right, 1);
    out.append(marginRight);
  }
  if (bb) edge(border_.bottomLeft, border_.bottom, border_.bottomRight);
  for (int k = 0; k < margin_[kBottom]; ++k) {
    newRow();
    out.append(marginRow);
  }

  // Cuts at the maxHeight-th line break, which keeps the first maxHeight lines; maxHeight 2 cuts
  // at the second '\n'.
  if (maxHeight_ > 0) {
    int seen = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\n' && ++seen == maxHeight_) {
        out.resize(i);
        break;
      }
    }
  }
  // Truncates only when the widest line is over the limit, so a block that already fits is
  // returned unchanged.
  if (maxWidth_ > 0 && blockWidth(out) > maxWidth_) return truncate(out, maxWidth_);
  return out;
}

}  // namespace otx::ui
