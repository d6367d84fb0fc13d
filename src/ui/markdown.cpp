/*
 * Renders Markdown into styled terminal lines by feeding md4c's callback parser (GitHub dialect)
 * into a Renderer. Block, span and text events come in document order. Inline text collects in one
 * buffer, and each text run carries the SGR open sequence of its combined span style, followed by
 * a reset. When a leaf block is left, its text is wrapped to the room left by the margin and by
 * the open quote and list-item frames on a stack, then written line by line with their prefixes.
 * The blank line between blocks is held back until the next block begins, so the output never
 * starts or ends with a break. Code blocks and tables are collected first and drawn when they end.
 */
#include "ui/markdown.h"

#include <md4c.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "ui/text.h"

namespace otx::ui {

namespace {

constexpr std::string_view kResetSeq = "\x1b[0m";

std::string encodeUtf8(long cp) {
  // Zero, negative, out-of-range and surrogate code points become U+FFFD before encoding.
  if (cp <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  utf8proc_uint8_t buf[4];
  const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// "&amp;", "&#123;", "&#x1F600;" and the few names help texts use.
std::string decodeEntity(std::string_view e) {
  // e includes the leading '&' and the trailing ';'. "&#x1F600;" has size 9, so substr(3, 5) gives
  // "1F600"; "&#123;" gives substr(2, 3), which is "123". The digits must parse in full, otherwise
  // the entity text is kept as written.
  if (e.size() >= 4 && e[1] == '#') {
    const bool hex = e[2] == 'x' || e[2] == 'X';
    const std::string_view digits = e.substr(hex ? 3 : 2, e.size() - (hex ? 4 : 3));
    long cp = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    if (ec == std::errc() && ptr == digits.data() + digits.size()) return encodeUtf8(cp);
    return std::string(e);
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kNames = {{
      {"&amp;", "&"},     {"&lt;", "<"},       {"&gt;", ">"},      {"&quot;", "\""},
      {"&apos;", "'"},    {"&nbsp;", "\u00A0"}, {"&copy;", "©"},    {"&reg;", "®"},
      {"&trade;", "™"},   {"&hellip;", "…"},   {"&mdash;", "—"},   {"&ndash;", "–"},
      {"&larr;", "←"},    {"&rarr;", "→"},     {"&times;", "×"},   {"&middot;", "·"},
  }};
  for (const auto& [name, text] : kNames) {
    if (name == e) return std::string(text);
  }
  // Names not in the table are kept verbatim.
  return std::string(e);
}

std::string attributeText(const MD_ATTRIBUTE& a) {
  std::string out;
  if (a.text == nullptr || a.size == 0) return out;
  // md4c splits an attribute into typed substrings; the offsets list ends with an entry equal to
  // size, and that entry stops the loop.
  for (unsigned k = 0; a.substr_offsets[k] < a.size; ++k) {
    const std::string_view part(a.text + a.substr_offsets[k],
                                a.substr_offsets[k + 1] - a.substr_offsets[k]);
    if (a.substr_types[k] == MD_TEXT_ENTITY) {
      out += decodeEntity(part);
    } else if (a.substr_types[k] == MD_TEXT_NULLCHAR) {
      out += "\uFFFD";
    } else {
      out += part;
    }
  }
  return out;
}

// A negative count gives an empty string.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// A block that puts a prefix before each of its lines: a quote's bar, a list
// item's marker (first line) and indent (later lines). Lists themselves only
// keep numbering and tightness.
struct Frame {
  // kind picks the role of the frame. width is the cells its prefix takes and is 0 for lists.
  // firstUsed switches the prefix from first to rest once a line has been written. next and
  // delimiter number the items of an ordered list.
  enum Kind { kQuote, kList, kItem } kind;
  std::string first;
  std::string rest;
  std::string blank;  // prefix on blank lines inside the block
  int width = 0;
  bool firstUsed = false;
  bool tight = false;
  bool ordered = false;
  unsigned next = 1;
  char delimiter = '.';
};

struct SpanStyle {
  // style is combined with every enclosing span; open is its SGR sequence, computed once when the
  // span is pushed.
  Style style;
  std::string open;
};

// Tells what the current text is collecting into. kImplicit is text with no paragraph around it,
// kCode gathers raw text into code_, and kHtml drops all of it.
enum class Leaf { kNone, kParagraph, kImplicit, kHeading, kCell, kCode, kHtml };

struct TableState {
  // aligns come only from the cells of the first row; headRows counts the rows seen while inside
  // the head.
  std::vector<MD_ALIGN> aligns;
  std::vector<std::vector<std::string>> rows;
  std::size_t headRows = 0;
  bool inHead = false;
};

// Receives md4c's events through the extern "C" callbacks below. Every handler returns 0, so
// parsing never stops because of the Renderer. After md_parse has finished, take() hands over the
// output.
class Renderer {
 public:
  // A wordWrap of 0 or less is stored as 0, which means no wrapping. The margin comes from the
  // option or else from the style, and is never below 0.
  Renderer(const MarkdownStyle& style, const MarkdownOptions& opts)
      : st_(style), env_(colorEnv()), wrap_(opts.wordWrap > 0 ? opts.wordWrap : 0),
        preserve_(opts.preserveNewLines),
        margin_(std::max(opts.documentMargin.value_or(style.margin), 0)) {
    // The style is held as a copy, so a link underline override only affects this Renderer.
    if (opts.linkUnderline) st_.link = st_.link.underline(*opts.linkUnderline);
    out_.reserve(4096);
  }

  // Moves the buffer out, so it is meant to be called once, after parsing.
  std::string take() { return std::move(out_); }

  int enterBlock(MD_BLOCKTYPE type, void* detail) {
    // Any new block first writes out pending implicit text (in a tight item, the text before a
    // nested list). Table parts are left out because their text goes into table_.
    if (type != MD_BLOCK_TH && type != MD_BLOCK_TD && type != MD_BLOCK_TR &&
        type != MD_BLOCK_THEAD && type != MD_BLOCK_TBODY) {
      flushImplicit();
    }
    switch (type) {
      case MD_BLOCK_DOC:
        break;
      case MD_BLOCK_QUOTE: {
        beginBlock();
        Frame f{Frame::kQuote, {}, {}, {}, displayWidth(st_.quoteMark)};
        f.first = f.rest = inlineStyled(st_.quoteBar, st_.quoteMark);
        // The blank-line prefix drops the mark's trailing blanks, so empty quoted lines carry no
        // trailing spaces.
        f.blank = inlineStyled(st_.quoteBar, trimRight(st_.quoteMark));
        frames_.push_back(std::move(f));
        break;
      }
      case MD_BLOCK_UL: {
        beginBlock();
        Frame f{Frame::kList, {}, {}, {}, 0};
        f.tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
        frames_.push_back(std::move(f));
        break;
      }
      case MD_BLOCK_OL: {
        beginBlock();
        const auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        Frame f{Frame::kList, {}, {}, {}, 0};
        f.tight = d->is_tight != 0;
        f.ordered = true;
        f.next = d->start;
        f.delimiter = d->mark_delimiter;
        frames_.push_back(std::move(f));
        break;
      }
      case MD_BLOCK_LI:
        enterItem(static_cast<MD_BLOCK_LI_DETAIL*>(detail));
        break;
      case MD_BLOCK_HR: {
        beginBlock();
        // Without wrapping there is no width to fill, so the rule is drawn 40 cells long.
        const int w = wrap_ > 0 ? available() : 40;
        emitLine(inlineStyled(st_.rule, repeat(st_.ruleGlyph, w)));
        endBlock();
        break;
      }
      case MD_BLOCK_H: {
        const unsigned level = static_cast<MD_BLOCK_H_DETAIL*>(detail)->level;
        const Style* levels[] = {&st_.h1, &st_.h2, &st_.h3, &st_.h4, &st_.h5, &st_.h6};
        // The level is clamped to 1..6. The level's own style is laid over the shared heading
        // style, and that over the base text style.
        const Style& own = *levels[std::clamp(level, 1u, 6u) - 1];
        startLeaf(Leaf::kHeading, own.inherit(st_.heading).inherit(baseStyle()));
        // Level 2 writes "## " before the heading text, in the heading style.
        if (st_.headingMarks) appendText(std::string(level, '#') + " ");
        break;
      }
      case MD_BLOCK_CODE:
        // Code text bypasses spans and wrapping; flushCode handles the block-level spacing when
        // the block ends.
        leaf_ = Leaf::kCode;
        code_.clear();
        break;
      case MD_BLOCK_HTML:
        leaf_ = Leaf::kHtml;
        break;
      case MD_BLOCK_P:
        startLeaf(Leaf::kParagraph, baseStyle());
        break;
      case MD_BLOCK_TABLE:
        table_ = TableState{};
        break;
      case MD_BLOCK_THEAD:
        table_.inHead = true;
        break;
      case MD_BLOCK_TBODY:
        break;
      case MD_BLOCK_TR:
        table_.rows.emplace_back();
        if (table_.inHead) ++table_.headRows;
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD: {
        // Only the first row sets column alignments; columns of later, longer rows default to no
        // alignment.
        if (table_.rows.size() == 1) {
          table_.aligns.push_back(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align);
        }
        const Style base = baseStyle();
        startLeaf(Leaf::kCell, type == MD_BLOCK_TH ? st_.tableHeader.inherit(base) : base);
        break;
      }
    }
    return 0;
  }

  int leaveBlock(MD_BLOCKTYPE type) {
    switch (type) {
      case MD_BLOCK_DOC:
        break;
      case MD_BLOCK_QUOTE:
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        flushImplicit();
        // A list or quote that ends also writes out any implicit text that is still open before
        // its frame is popped.
        frames_.pop_back();
        endBlock();
        break;
      case MD_BLOCK_LI:
        flushImplicit();
        if (!frames_.back().firstUsed) emitLine("");  // an empty item still shows its marker
        frames_.pop_back();
        endBlock();
        break;
      case MD_BLOCK_HR:
        break;
      case MD_BLOCK_H:
      case MD_BLOCK_P:
        flushInline();
        break;
      case MD_BLOCK_CODE:
        flushCode();
        break;
      case MD_BLOCK_HTML:
        leaf_ = Leaf::kNone;
        break;
      case MD_BLOCK_TABLE:
        flushTable();
        break;
      case MD_BLOCK_THEAD:
        table_.inHead = false;
        break;
      case MD_BLOCK_TBODY:
      case MD_BLOCK_TR:
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        // The finished cell's styled text moves into the current row, and the leaf closes.
        if (!table_.rows.empty()) table_.rows.back().push_back(std::move(inline_));
        inline_.clear();
        leaf_ = Leaf::kNone;
        break;
    }
    return 0;
  }

  int enterSpan(MD_SPANTYPE type, void* detail) {
    // A span can start directly inside a tight list item, so an implicit leaf is opened if none is
    // active.
    ensureLeaf();
    switch (type) {
      case MD_SPAN_EM:
        pushSpan(st_.emphasis);
        break;
      case MD_SPAN_STRONG:
        pushSpan(st_.strong);
        break;
      case MD_SPAN_DEL:
        pushSpan(st_.strikethrough);
        break;
      case MD_SPAN_CODE:
        pushSpan(st_.code);
        break;
      case MD_SPAN_U:
        pushSpan(Style().underline());
        break;
      case MD_SPAN_A:
        pushSpan(st_.linkText);
        // The address is stored together with the buffer offset where the link text starts, so
        // leaveSpan can compare the two.
        links_.push_back({attributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href), inline_.size()});
        break;
      case MD_SPAN_IMG:
        pushSpan(st_.image);
        links_.push_back({attributeText(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src), inline_.size()});
        // An image shows its alt text after "Image: ", in the image style.
        appendText("Image: ");
        break;
      default:
        pushSpan(Style());
        break;
    }
    return 0;
  }

  int leaveSpan(MD_SPANTYPE type) {
    // The bottom entry of spans_ is the leaf's base style and is never popped.
    if (spans_.size() > 1) spans_.pop_back();
    if ((type == MD_SPAN_A || type == MD_SPAN_IMG) && !links_.empty()) {
      auto [href, start] = std::move(links_.back());
      links_.pop_back();
      const std::string shown = stripAnsi(std::string_view(inline_).substr(start));
      const bool same = shown == href || "mailto:" + shown == href;
      // Images always show a non-empty address after " → "; links show it after a blank only when
      // it differs from the text.
      if (!href.empty() && (type == MD_SPAN_IMG || !same)) {
        inline_ += type == MD_SPAN_IMG ? " → " : " ";
        appendStyled(st_.link.inherit(baseStyle()), href);
      }
    }
    return 0;
  }

  int text(MD_TEXTTYPE type, std::string_view raw) {
    if (leaf_ == Leaf::kHtml) return 0;
    // Control characters in the source (an escape byte in a value typed by the
    // operator) must not reach the terminal and restyle or move the screen.
    std::string cleaned;
    std::string_view t = raw;
    // A copy is made only when a control character is present.
    if (std::any_of(raw.begin(), raw.end(), isControl)) {
      cleaned.reserve(raw.size());
      for (char c : raw) {
        if (!isControl(c)) cleaned.push_back(c);
      }
      t = cleaned;
    }
    if (leaf_ == Leaf::kCode) {
      // Code text is kept raw, apart from the removed control characters, and is not styled here.
      code_.append(t);
      return 0;
    }
    ensureLeaf();
    switch (type) {
      case MD_TEXT_NORMAL:
      case MD_TEXT_CODE:
        appendText(t);
        break;
      case MD_TEXT_NULLCHAR:
        appendText("\uFFFD");
        break;
      case MD_TEXT_BR:
        inline_.push_back('\n');
        break;
      case MD_TEXT_SOFTBR:
        // A soft break becomes a blank so that wrapping can reflow the paragraph, unless line
        // breaks are to be kept.
        inline_.push_back(preserve_ ? '\n' : ' ');
        break;
      case MD_TEXT_ENTITY:
        appendText(decodeEntity(t));
        break;
      case MD_TEXT_HTML:
        break;  // raw HTML is not drawn
      default:
        appendText(t);
        break;
    }
    return 0;
  }

 private:
  static bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Line feed and tab are kept; every other C0 byte and DEL is removed.
    return (u < 0x20 && c != '\n' && c != '\t') || u == 0x7F;
  }

  static std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }

  std::string inlineStyled(const Style& s, std::string_view t) const {
    const std::string open = s.sgr(env_);
    // When the style yields no SGR sequence, the text is left plain and no reset is added.
    if (open.empty()) return std::string(t);
    std::string out = open;
    out.append(t);
    out.append(kResetSeq);
    return out;
  }

  Style baseStyle() const {
    for (const auto& f : frames_) {
      // Inside any quote, at any depth, the quote style is laid over the text style.
      if (f.kind == Frame::kQuote) return st_.quote.inherit(st_.text);
    }
    return st_.text;
  }

  // --- inline text ---
  void startLeaf(Leaf kind, const Style& base) {
    leaf_ = kind;
    inline_.clear();
    spans_.clear();
    spans_.push_back({base, base.sgr(env_)});
  }
  // Text straight inside a tight list item forms a paragraph of its own.
  void ensureLeaf() {
    if (leaf_ == Leaf::kNone) startLeaf(Leaf::kImplicit, baseStyle());
  }
  void pushSpan(const Style& s) {
    // Styles stack: emphasis inside strong inherits strong. Since each run opens the full combined
    // sequence and then resets, the reset after an inner run does not lose the outer style.
    Style combined = s.inherit(spans_.back().style);
    std::string open = combined.sgr(env_);
    spans_.push_back({std::move(combined), std::move(open)});
  }
  void appendText(std::string_view t) {
    const std::string& open = spans_.back().open;
    if (open.empty()) {
      inline_.append(t);
      return;
    }
    inline_.append(open);
    inline_.append(t);
    inline_.append(kResetSeq);
  }
  void appendStyled(const Style& s, std::string_view t) { inline_ += inlineStyled(s, t); }

  // --- lines ---
  int prefixWidth() const {
    // List frames have width 0, so only the margin, quote marks and item markers count.
    int w = margin_;
    for (const auto& f : frames_) w += f.width;
    return w;
  }
  // Cells left for text on a line, at least 1 (0 when not wrapping).
  int available() const { return wrap_ > 0 ? std::max(wrap_ - prefixWidth(), 1) : 0; }

  void newLine() {
    // A break is written before every line but the first, so the output has no leading or trailing
    // line break.
    if (wroteLine_) out_.push_back('\n');
    wroteLine_ = true;
  }
  void emitLine(std::string_view content) {
    newLine();
    out_.append(static_cast<std::size_t>(margin_), ' ');
    // An item's marker is written on its first line only; later lines get blanks of the same
    // width, so text lines up under the marker's end.
    for (auto& f : frames_) {
      if (f.kind == Frame::kList) continue;
      if (!f.firstUsed) {
        out_.append(f.first);
        f.firstUsed = true;
      } else {
        out_.append(f.rest);
      }
    }
    out_.append(content);
  }
  void emitBlank() {
    newLine();
    std::size_t lastQuote = frames_.size();
    for (std::size_t k = 0; k < frames_.size(); ++k) {
      if (frames_[k].kind == Frame::kQuote) lastQuote = k;
    }
    // Outside a quote, a blank line is empty, without even the margin.
    if (lastQuote == frames_.size()) return;  // nothing to draw on a blank line
    out_.append(static_cast<std::size_t>(margin_), ' ');
    for (std::size_t k = 0; k <= lastQuote; ++k) {
      const auto& f = frames_[k];
      if (f.kind == Frame::kList) continue;
      // Prefixes stop at the innermost quote, which gets its trimmed mark; item indents after it
      // would only be trailing blanks.
      out_.append(k == lastQuote ? f.blank : (f.kind == Frame::kQuote ? f.rest : blanks(f.width)));
    }
  }

  bool inTightList() const {
    // The innermost list decides, unless a quote is nearer, since a quote always keeps blank
    // lines.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
      if (it->kind == Frame::kQuote) return false;
      if (it->kind == Frame::kList) return it->tight;
    }
    return false;
  }
  void beginBlock() {
    // The held-back blank is written only after some line exists, so the first block has none
    // before it.
    if (wroteLine_ && pendingBlank_) emitBlank();
    pendingBlank_ = false;
  }
  // Blocks inside a tight list are not separated by blank lines.
  void endBlock() { pendingBlank_ = !inTightList(); }

  void enterItem(const MD_BLOCK_LI_DETAIL* d) {
    beginBlock();
    // depth counts all open lists; the innermost one gives the numbering. Bullets switch to
    // nestedBullet from depth 2 on.
    int depth = 0;
    Frame* list = nullptr;
    for (auto& f : frames_) {
      if (f.kind == Frame::kList) {
        ++depth;
        list = &f;
      }
    }
    std::string marker;
    if (list != nullptr && list->ordered) {
      // An ordered list starting at 3 with ')' gives "3) " and then moves next to 4.
      marker = std::to_string(list->next++);
      marker.push_back(list->delimiter);
      marker.push_back(' ');
    } else {
      marker = depth > 1 ? st_.nestedBullet : st_.bullet;
    }
    Frame f{Frame::kItem, inlineStyled(st_.listMarker, marker), {}, {}, displayWidth(marker)};
    if (d != nullptr && d->is_task) {
      const std::string_view box = d->task_mark == ' ' ? "[ ] " : "[x] ";
      f.first += inlineStyled(st_.taskMarker, box);
      // The task box widens the first-line prefix, and rest matches that width so continuation
      // lines align with the text.
      f.width += displayWidth(box);
    }
    f.rest = blanks(f.width);
    frames_.push_back(std::move(f));
  }

  void flushImplicit() {
    if (leaf_ == Leaf::kImplicit) flushInline();
  }

  void flushInline() {
    beginBlock();
    const int w = available();
    // Without wrapping the buffer is moved as it is; line breaks already in it still split it into
    // lines.
    const std::string wrapped = w > 0 ? wrap(inline_, w) : std::move(inline_);
    for (auto line : splitLines(wrapped)) emitLine(line);
    inline_.clear();
    leaf_ = Leaf::kNone;
    endBlock();
  }

  void flushCode() {
    leaf_ = Leaf::kNone;
    beginBlock();
    std::string_view code = code_;
    // One trailing line break is dropped so that the block does not end with an empty line.
    if (!code.empty() && code.back() == '\n') code.remove_suffix(1);
    const int indent = std::max(st_.codeBlockIndent, 0);
    const int w = available();
    const std::string pad = blanks(indent);
    const std::string open = st_.codeBlock.inherit(baseStyle()).sgr(env_);
    for (auto line : splitLines(code)) {
      std::string expanded;
      for (char c : line) {
        if (c == '\t') {
          // Each tab becomes exactly 4 blanks, whatever column it sits in.
          expanded.append(4, ' ');
        } else {
          expanded.push_back(c);
        }
      }
      // Long code lines are cut hard at the room left after the indent, at least 1 cell, instead
      // of being word-wrapped.
      const std::string pieces = w > 0 ? hardWrap(expanded, std::max(w - indent, 1)) : expanded;
      for (auto piece : splitLines(pieces)) {
        std::string lineOut = pad;
        // Empty pieces get no SGR sequence, so an empty code line is only the indent.
        if (!open.empty() && !piece.empty()) {
          lineOut += open;
          lineOut += piece;
          lineOut += kResetSeq;
        } else {
          lineOut += piece;
        }
        emitLine(lineOut);
      }
    }
    code_.clear();
    endBlock();
  }

  void flushTable() {
    auto& rows = table_.rows;
    std::size_t cols = table_.aligns.size();
    // The column count is the most cells in any row, or the number of alignments if that is
    // larger.
    for (const auto& r : rows) cols = std::max(cols, r.size());
    if (cols == 0) return;
    std::vector<int> widths(cols, 0);
    for (const auto& r : rows) {
      for (std::size_t c = 0; c < r.size(); ++c) widths[c] = std::max(widths[c], displayWidth(r[c]));
    }
    for (auto& w : widths) w = std::max(w, 1);
    const std::string sepGlyph = " │ ";
    const int sepWidth = 3;
    const int a = available();
    if (a > 0) {
      // The room for text is what remains after the " │ " separators, at least 1 cell per column.
      // The widest column shrinks one cell at a time, the first one on ties. With room 20 and 3
      // columns the budget is 14, and widths 10,6,2 become 6,6,2.
      const int budget = std::max(a - sepWidth * static_cast<int>(cols - 1), static_cast<int>(cols));
      int total = 0;
      for (int w : widths) total += w;
      while (total > budget) {
        auto widest = std::max_element(widths.begin(), widths.end());
        if (*widest <= 1) break;
        --*widest;
        --total;
      }
    }
    const std::string sep = inlineStyled(st_.tableBorder, sepGlyph);

    beginBlock();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::vector<std::vector<std::string>> cells(cols);
      std::size_t height = 1;
      for (std::size_t c = 0; c < cols; ++c) {
        const std::string_view text = c < rows[r].size() ? std::string_view(rows[r][c]) : "";
        // Each cell is wrapped to its column width; the row is as tall as its tallest cell.
        const std::string wrapped = wrap(text, widths[c]);
        for (auto piece : splitLines(wrapped)) cells[c].emplace_back(piece);
        height = std::max(height, cells[c].size());
      }
      for (std::size_t k = 0; k < height; ++k) {
        std::string line;
        for (std::size_t c = 0; c < cols; ++c) {
          if (c > 0) line += sep;
          const std::string_view piece = k < cells[c].size() ? std::string_view(cells[c][k]) : "";
          const int gap = std::max(widths[c] - displayWidth(piece), 0);
          const MD_ALIGN align = c < table_.aligns.size() ? table_.aligns[c] : MD_ALIGN_DEFAULT;
          const int left = align == MD_ALIGN_RIGHT ? gap : (align == MD_ALIGN_CENTER ? gap / 2 : 0);
          line += blanks(left);
          line += piece;
          // The last column is not padded on the right, so table lines carry no trailing blanks.
          if (c + 1 < cols) line += blanks(gap - left);
        }
        emitLine(line);
      }
      // The rule goes under the last head row, joined with "─┼─" where the separators cross it.
      if (r + 1 == table_.headRows) {
        std::string rule;
        for (std::size_t c = 0; c < cols; ++c) {
          if (c > 0) rule += "─┼─";
          rule += repeat("─", widths[c]);
        }
        emitLine(inlineStyled(st_.tableBorder, rule));
      }
    }
    // Cleared so that a later table starts from empty state.
    table_ = TableState{};
    endBlock();
  }

  // A copy of the style, since the constructor may change its link style.
  MarkdownStyle st_;
  const ColorEnv env_;
  const int wrap_;
  const bool preserve_;
  const int margin_;

  std::string out_;
  bool wroteLine_ = false;
  // Set by endBlock and used by the next beginBlock, which writes the blank line only then.
  bool pendingBlank_ = false;
  std::vector<Frame> frames_;

  Leaf leaf_ = Leaf::kNone;
  std::string inline_;
  std::vector<SpanStyle> spans_;
  // A stack, so nested links and images each find the start of their own text.
  std::vector<std::pair<std::string, std::size_t>> links_;  // address, start of the text
  std::string code_;
  TableState table_;
};

extern "C" {
// md4c passes the Renderer back as its user data pointer; these only forward to its methods.
int onEnterBlock(MD_BLOCKTYPE type, void* detail, void* self) {
  return static_cast<Renderer*>(self)->enterBlock(type, detail);
}
int onLeaveBlock(MD_BLOCKTYPE type, void*, void* self) {
  return static_cast<Renderer*>(self)->leaveBlock(type);
}
int onEnterSpan(MD_SPANTYPE type, void* detail, void* self) {
  return static_cast<Renderer*>(self)->enterSpan(type, detail);
}
int onLeaveSpan(MD_SPANTYPE type, void*, void* self) {
  return static_cast<Renderer*>(self)->leaveSpan(type);
}
int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
  return static_cast<Renderer*>(self)->text(type, std::string_view(text, size));
}
}

}  // namespace

Result<std::string> renderMarkdown(std::string_view markdown, const MarkdownOptions& options) {
  // The automatic style is chosen again on each call when none is given.
  const MarkdownStyle style = options.style ? *options.style : autoMarkdownStyle();
  Renderer r(style, options);
  MD_PARSER parser{};
  parser.abi_version = 0;
  parser.flags = MD_DIALECT_GITHUB;
  parser.enter_block = onEnterBlock;
  parser.leave_block = onLeaveBlock;
  parser.enter_span = onEnterSpan;
  parser.leave_span = onLeaveSpan;
  parser.text = onText;
  // Since every callback returns 0, a non-zero result can only come from md4c itself.
  if (md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &r) != 0) {
    return fail("markdown could not be rendered");
  }
  return r.take();
}

MarkdownRenderer::MarkdownRenderer(MarkdownOptions options) : options_(std::move(options)) {
  // The automatic style is resolved once here, so each render reuses it.
  if (!options_.style) options_.style = autoMarkdownStyle();
}

Result<std::string> MarkdownRenderer::render(std::string_view markdown) const {
  return renderMarkdown(markdown, options_);
}

}  // namespace otx::ui
