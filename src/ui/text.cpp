/*
 * Measures, splits, strips, wraps, truncates and pads UTF-8 text that may carry ANSI escapes,
 * counting widths per grapheme cluster and escapes as zero cells. The three public wraps go
 * through wrapText, which splits at line breaks and hands each line to wrapLine or hardBreak. Both
 * write into one LineWriter, whose SgrState follows every escape written, so each line break,
 * inserted or original, closes active styling and reopens it after. truncate keeps its own
 * SgrState per line only to know whether the cut needs a reset.
 */
#include "ui/text.h"

#include <algorithm>

#include "ui/ansi.h"

namespace otx::ui {

namespace {

using detail::escapeLength;
using detail::nextCluster;
using detail::SgrState;

constexpr char kEsc = '\x1b';
constexpr std::string_view kResetSeq = "\x1b[0m";

// Builds wrapped output and keeps track of the styling it has written, so
// that every line break it writes closes the styling and reopens it after.
class LineWriter {
 public:
  // The extra eighth leaves room for the resets and reopened styling that line breaks add.
  explicit LineWriter(std::size_t reserve) { out_.reserve(reserve + reserve / 8); }

  // Appends text that may carry escape sequences.
  void text(std::string_view t) {
    if (t.empty()) return;
    out_.append(t);
    // Scanning is skipped for text without an ESC byte, since such text cannot change the styling
    // state.
    if (t.find(kEsc) != std::string_view::npos) sgr_.scan(t);
  }
  void escape(std::string_view esc) {
    out_.append(esc);
    sgr_.feed(esc);
  }
  void plain(std::string_view t) { out_.append(t); }
  void blanks(int n) { out_.append(static_cast<std::size_t>(std::max(n, 0)), ' '); }

  // The reset goes before the newline and the reopened styling after it, so each line carries its
  // full styling and can be drawn alone.
  void lineBreak() {
    if (sgr_.active()) {
      out_.append(kResetSeq);
      out_.push_back('\n');
      out_.append(sgr_.reopen());
    } else {
      out_.push_back('\n');
    }
  }

  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  SgrState sgr_;
};

// Splits one line into clusters placed one after another, breaking at
// `width` cells. `lineWidth` is what is already on the output line.
void hardBreak(LineWriter& w, std::string_view word, int width, int& lineWidth) {
  std::size_t i = 0;
  while (i < word.size()) {
    if (word[i] == kEsc) {
      const std::size_t len = escapeLength(word, i);
      w.escape(word.substr(i, len));
      i += len;
      continue;
    }
    const auto c = nextCluster(word, i);
    // The lineWidth > 0 test puts a cluster wider than width on an empty line instead of emitting
    // an empty line before it. With width 3 and "abcde": "abc", break, "de".
    if (lineWidth > 0 && lineWidth + c.width > width) {
      w.lineBreak();
      lineWidth = 0;
    }
    w.plain(word.substr(i, c.bytes));
    lineWidth += c.width;
    i += c.bytes;
  }
}

// Word wrap of one line (no "\n" inside).
void wrapLine(LineWriter& w, std::string_view line, int width, bool breakWords) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  int lineWidth = 0;

  // Leading indentation belongs to the first output line.
  while (i < n && (line[i] == ' ' || line[i] == kEsc)) {
    if (line[i] == kEsc) {
      const std::size_t len = escapeLength(line, i);
      w.escape(line.substr(i, len));
      i += len;
    } else {
      w.plain(" ");
      ++lineWidth;
      ++i;
    }
  }

  std::string spaceEscapes;  // escapes met among the blanks before a word
  int spaces = 0;
  while (i < n) {
    // Blanks (and any escapes among them) before the next word.
    spaces = 0;
    spaceEscapes.clear();
    const std::size_t blanksStart = i;
    while (i < n && (line[i] == ' ' || line[i] == kEsc)) {
      if (line[i] == kEsc) {
        // Escapes right before a word open its styling: they go with the word.
        std::size_t j = i;
        while (j < n && line[j] == kEsc) j += escapeLength(line, j);
        // Escapes followed by a word character are left for the word loop, so the styling opens
        // with the word on whichever line it lands. Escapes followed by a blank or the line end
        // are collected here.
        if (j < n && line[j] != ' ') break;
        spaceEscapes.append(line.substr(i, j - i));
        i = j;
      } else {
        ++spaces;
        ++i;
      }
    }
    // The word: up to the next blank.
    const std::size_t start = i;
    int wordWidth = 0;
    while (i < n && line[i] != ' ') {
      if (line[i] == kEsc) {
        i += escapeLength(line, i);
        continue;
      }
      const auto c = nextCluster(line, i);
      wordWidth += c.width;
      i += c.bytes;
    }
    const std::string_view word = line.substr(start, i - start);
    if (word.empty()) {
      // Trailing blanks that are styled (a text field's cursor cell, a
      // highlighted row's padding) are drawn when they fit; plain ones are
      // dropped, but their escapes still apply.
      if (!spaceEscapes.empty() && lineWidth + spaces <= width) {
        w.text(line.substr(blanksStart));
      } else {
        w.text(spaceEscapes);
      }
      break;
    }
    // With width 5 and "hello world": "hello" fits (5), but 1 blank plus 5 cells makes 11, so
    // "world" moves to a new line and its blank is dropped.
    if (lineWidth + spaces + wordWidth <= width) {
      w.blanks(spaces);
      w.text(spaceEscapes);
      w.text(word);
      lineWidth += spaces + wordWidth;
      continue;
    }
    // The blanks are dropped at the break, but their escapes are still written so the styling
    // state stays right.
    w.text(spaceEscapes);
    if (lineWidth > 0) {
      w.lineBreak();
      lineWidth = 0;
    }
    // lineWidth is 0 here in both branches, so hardBreak starts on a fresh line.
    if (wordWidth <= width || !breakWords) {
      w.text(word);
      lineWidth = wordWidth;
    } else {
      hardBreak(w, word, width, lineWidth);
    }
  }
}

enum class Mode { kWords, kHard, kBoth };

std::string wrapText(std::string_view s, int width, Mode mode) {
  if (width <= 0) return std::string(s);
  LineWriter w(s.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = s.find('\n', start);
    const std::string_view line = s.substr(start, nl == std::string_view::npos ? nl : nl - start);
    if (mode == Mode::kHard) {
      int lineWidth = 0;
      hardBreak(w, line, width, lineWidth);
    } else {
      wrapLine(w, line, width, mode == Mode::kBoth);
    }
    if (nl == std::string_view::npos) break;
    // Original line breaks also go through lineBreak, so styling is reset and reopened at them
    // too.
    w.lineBreak();
    start = nl + 1;
  }
  return w.take();
}

}  // namespace

int displayWidth(std::string_view s) {
  int width = 0;
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == kEsc) {
      i += escapeLength(s, i);
    } else if (c >= 0x20 && c < 0x7F && (i + 1 >= n || static_cast<unsigned char>(s[i + 1]) < 0x80)) {
      ++width;
      ++i;
    } else {
      const auto cl = nextCluster(s, i);
      width += cl.width;
      i += cl.bytes;
    }
  }
  return width;
}

int blockWidth(std::string_view s) {
  int widest = 0;
  for (std::string_view line : splitLines(s)) widest = std::max(widest, displayWidth(line));
  return widest;
}

int blockHeight(std::string_view s) {
  return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // A trailing line break yields an empty last view; the views point into s and must not outlive
  // it.
  while (true) {
    const std::size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(s.substr(start));
      return lines;
    }
    lines.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
}

std::string stripAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t esc = s.find(kEsc, i);
    if (esc == std::string_view::npos) {
      out.append(s.substr(i));
      break;
    }
    out.append(s.substr(i, esc - i));
    i = esc + escapeLength(s, esc);
  }
  return out;
}

std::string wordWrap(std::string_view s, int width) { return wrapText(s, width, Mode::kWords); }
std::string hardWrap(std::string_view s, int width) { return wrapText(s, width, Mode::kHard); }
std::string wrap(std::string_view s, int width) { return wrapText(s, width, Mode::kBoth); }

std::string truncate(std::string_view s, int width, std::string_view tail) {
  std::string out;
  out.reserve(s.size());
  const int tailWidth = displayWidth(tail);
  bool firstLine = true;
  for (std::string_view line : splitLines(s)) {
    if (!firstLine) out.push_back('\n');
    firstLine = false;
    if (displayWidth(line) <= width) {
      out.append(line);
      continue;
    }
    // The tail is used only when it is non-empty and fits; otherwise the line is cut to width
    // cells with no tail. With width 5 and a one-cell tail, four cells of text are kept.
    const bool withTail = tailWidth > 0 && tailWidth <= width;
    const int room = withTail ? width - tailWidth : std::max(width, 0);
    SgrState sgr;
    int used = 0;
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] == kEsc) {
        const std::size_t len = escapeLength(line, i);
        out.append(line.substr(i, len));
        sgr.feed(line.substr(i, len));
        i += len;
        continue;
      }
      const auto c = nextCluster(line, i);
      // The loop stops at the first cluster that does not fit, so escapes after the cut are
      // dropped while those before it are kept.
      if (used + c.width > room) break;
      out.append(line.substr(i, c.bytes));
      used += c.width;
      i += c.bytes;
    }
    if (withTail) out.append(tail);
    // The reset comes after the tail, so the tail is drawn with the styling active at the cut.
    if (sgr.active()) out.append(kResetSeq);
  }
  return out;
}

std::string padRight(std::string_view s, int width) {
  std::string out(s);
  const int w = displayWidth(s);
  if (w < width) out.append(static_cast<std::size_t>(width - w), ' ');
  return out;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  if (n <= 0) return out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) out.append(s);
  return out;
}

}  // namespace otx::ui
