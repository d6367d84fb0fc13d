/*
 * Measures and cuts terminal lines in cells. One walker splits a line into escape sequences and
 * grapheme clusters, gives each cluster the width of its widest code point as utf8proc reports it,
 * and hands both to callbacks. cellWidth sums the cluster widths; fitToWidth copies escapes and
 * clusters until the next cluster would pass the width. Escape sequences are copied but never
 * counted.
 */
#include "tea/cell_width.h"

#include <utf8proc.h>

#include <algorithm>

namespace otx::tea {

namespace {

// Length of the escape sequence starting at s[i] (an ESC).
std::size_t escapeLength(std::string_view s, std::size_t i) {
  // A lone ESC at the end of the line counts as one byte.
  if (i + 1 >= s.size()) return 1;
  const char kind = s[i + 1];
  // CSI: bytes run until a final byte in 0x40–0x7e, which is included, or to the end of the line;
  // e.g. "\x1b[31m" gives length 5.
  if (kind == '[') {
    std::size_t j = i + 2;
    while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
    return std::min(j + 1, s.size()) - i;
  }
  // OSC, DCS and APC strings end at BEL or at ESC backslash, both included, or else at the end of
  // the line.
  if (kind == ']' || kind == 'P' || kind == '_') {
    for (std::size_t j = i + 2; j < s.size(); ++j) {
      if (s[j] == '\a') return j + 1 - i;
      if (s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\') return j + 2 - i;
    }
    return s.size() - i;
  }
  // Any other ESC pair is taken as a two-byte sequence.
  return 2;
}

// Negative widths from utf8proc count as zero.
int codepointWidth(utf8proc_int32_t cp) {
  const int w = utf8proc_charwidth(cp);
  return w < 0 ? 0 : w;
}

// Walks `s`: calls onEscape(pos, len) for escape sequences and
// onCluster(pos, len, width) for each grapheme cluster; stops when a callback
// returns false.
template <class Esc, class Cluster>
void walk(std::string_view s, Esc onEscape, Cluster onCluster) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1b) {
      const auto len = escapeLength(s, i);
      if (!onEscape(i, len)) return;
      i += len;
      continue;
    }
    if (b < 0x80) {
      const bool control = b < 0x20 || b == 0x7f;
      // An ASCII character is a cluster of its own unless combining marks follow.
      if (i + 1 >= s.size() || static_cast<unsigned char>(s[i + 1]) < 0x80) {
        if (!onCluster(i, 1, control ? 0 : 1)) return;
        ++i;
        continue;
      }
    }
    // A cluster: code points until the next grapheme break.
    const std::size_t start = i;
    int width = 0;
    utf8proc_int32_t state = 0;
    utf8proc_int32_t prev = -1;
    while (i < s.size()) {
      // An ESC ends the cluster so the outer loop handles the escape.
      if (static_cast<unsigned char>(s[i]) == 0x1b) break;
      utf8proc_int32_t cp = 0;
      auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
      // A malformed byte counts as U+FFFD and advances one byte, so the walk always moves forward.
      if (n <= 0) {
        cp = 0xfffd;
        n = 1;
      }
      // The first code point never breaks; state carries the break context between code points of
      // this cluster.
      if (prev >= 0 && utf8proc_grapheme_break_stateful(prev, cp, &state)) break;
      width = std::max(width, (cp < 0x20 || cp == 0x7f) ? 0 : codepointWidth(cp));
      // U+FE0F makes the cluster two cells even when its base counts as one.
      if (cp == 0xfe0f) width = std::max(width, 2);  // emoji presentation
      prev = cp;
      i += static_cast<std::size_t>(n);
    }
    if (!onCluster(start, i - start, width)) return;
  }
}

}  // namespace

int cellWidth(std::string_view line) {
  int w = 0;
  walk(
      line, [](std::size_t, std::size_t) { return true; },
      [&](std::size_t, std::size_t, int cw) {
        w += cw;
        return true;
      });
  return w;
}

std::string fitToWidth(std::string_view line, int width, int* widthOut) {
  std::string out;
  out.reserve(line.size());
  int used = 0;
  bool styled = false;
  bool cut = false;
  walk(
      line,
      [&](std::size_t pos, std::size_t len) {
        out.append(line.substr(pos, len));
        styled = true;
        return true;
      },
      [&](std::size_t pos, std::size_t len, int cw) {
        // The first cluster that does not fit stops the walk, dropping everything after it,
        // escapes included; e.g. width 3 over "ab界" keeps "ab" with used 2, since 界 needs two
        // cells.
        if (used + cw > width) {
          cut = true;
          return false;
        }
        used += cw;
        out.append(line.substr(pos, len));
        return true;
      });
  // The reset is added only when a styled line was cut, since escapes that would have ended the
  // style may be among the dropped bytes.
  if (cut && styled) out += "\x1b[0m";
  if (widthOut) *widthOut = used;
  return out;
}

}  // namespace otx::tea
