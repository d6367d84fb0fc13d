/*
 * Builds the cluster helpers on utf8proc. split walks code points and opens a new cluster wherever
 * utf8proc's stateful break test says one starts. sanitize drops control bytes before splitting
 * and then filters the clusters. joinAt splits two neighbours again to see whether together they
 * form one cluster. The word helpers treat blank clusters as separators.
 */
#include "ui/text_input_graphemes.h"

#include <utf8proc.h>

namespace otx::ui::edit {
namespace {

void appendCodepoint(std::string& out, utf8proc_int32_t cp) {
  utf8proc_uint8_t buf[4];
  // utf8proc_encode_char returns how many bytes it wrote, and only those are appended.
  const auto n = utf8proc_encode_char(cp, buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

}  // namespace

Graphemes split(std::string_view text, std::size_t max) {
  Graphemes out;
  // Every cluster takes at least one byte, so the text's byte count bounds the cluster count.
  out.reserve(std::min(text.size(), max));  // a cluster takes at least one byte
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_int32_t state = 0;
  utf8proc_int32_t prev = -1;
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(p, left, &cp);
    // An invalid or cut-off sequence uses up one byte and becomes U+FFFD, so two bad bytes give
    // two replacement characters.
    if (n < 1) {
      cp = 0xFFFD;
      n = 1;
    }
    // The first code point always opens a cluster; state lets the break test see more than the
    // previous code point, which multi-part clusters need.
    if (prev < 0 || utf8proc_grapheme_break_stateful(prev, cp, &state)) {
      // Stops before a cluster past max is opened; the cluster that was open is already complete.
      if (out.size() == max) break;
      out.emplace_back();
    }
    appendCodepoint(out.back(), cp);
    prev = cp;
    p += n;
    left -= n;
  }
  return out;
}

bool joinAt(Graphemes& g, std::size_t at) {
  if (at == 0 || at >= g.size()) return false;
  // A limit of 2 is enough: one part means the pair forms a single cluster, two mean it does not.
  auto parts = split(g[at - 1] + g[at], 2);
  if (parts.size() != 1) return false;
  g[at - 1] = std::move(parts.front());
  g.erase(g.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

Graphemes sanitize(std::string_view text, bool keepLineBreaks, std::size_t max) {
  // Control characters are dropped byte-wise first (C0 and DEL are single
  // bytes; C1 is C2 80..C2 9F), so the split below can stop at `max`.
  // With a limit, only the bytes that can hold `max` clusters are looked at
  // (a cluster longer than kClusterBytes is cut, as the renderer would).
  constexpr std::size_t kClusterBytes = 64;
  // Example: max 5 and a 1000-byte paste: 5 < 1000 / 64 = 15, so only the first 320 bytes are
  // looked at.
  if (max != std::string::npos && max < text.size() / kClusterBytes) text = text.substr(0, max * kClusterBytes);
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      // "\r\n" gives one break and a lone "\r" gives one too.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      clean += '\n';
    } else if (c == '\t') {
      clean += ' ';
    } else if (c == '\n') {
      clean += '\n';
    } else if (c < 0x20 || c == 0x7f) {
      continue;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      // Skips both bytes of a C1 control.
      ++i;
    } else {
      clean += static_cast<char>(c);
    }
  }
  if (!keepLineBreaks) {
    while (!clean.empty() && clean.back() == '\n') clean.pop_back();
  }
  Graphemes out = split(clean, max);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // "\n" is checked first because printable() rejects it; other clusters that are not printable
    // are dropped and the rest are moved down in place.
    if (out[i] == "\n") {
      if (!keepLineBreaks) out[i] = " ";
    } else if (!printable(out[i])) {
      continue;
    }
    if (kept != i) out[kept] = std::move(out[i]);
    ++kept;
  }
  out.resize(kept);
  return out;
}

std::string join(const Graphemes& g, std::size_t from, std::size_t to) {
  std::string out;
  // A from at or past to gives an empty string.
  to = std::min(to, g.size());
  for (std::size_t i = from; i < to; ++i) out += g[i];
  return out;
}

bool printable(std::string_view cluster) {
  if (cluster.empty()) return false;
  for (unsigned char c : cluster) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  // C1 controls (U+0080..U+009F) are encoded as C2 80..C2 9F.
  for (std::size_t i = 0; i + 1 < cluster.size(); ++i) {
    if (static_cast<unsigned char>(cluster[i]) == 0xC2 && static_cast<unsigned char>(cluster[i + 1]) < 0xA0) {
      return false;
    }
  }
  return true;
}

bool isTypedText(std::string_view keyName) {
  if (keyName.empty()) return false;
  const auto g = split(keyName);
  return g.size() == 1 && printable(g[0]);
}

bool isBlank(std::string_view cluster) { return cluster == " " || cluster == "\t" || cluster == "\u00a0"; }

std::size_t wordStartBefore(const Graphemes& g, std::size_t pos) {
  pos = std::min(pos, g.size());
  while (pos > 0 && isBlank(g[pos - 1])) --pos;
  while (pos > 0 && !isBlank(g[pos - 1])) --pos;
  return pos;
}

std::size_t wordEndAfter(const Graphemes& g, std::size_t pos) {
  while (pos < g.size() && isBlank(g[pos])) ++pos;
  while (pos < g.size() && !isBlank(g[pos])) ++pos;
  return pos;
}

}  // namespace otx::ui::edit
