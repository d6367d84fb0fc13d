#include "ui/ansi.h"

#include <utf8proc.h>

namespace otx::ui::detail {

namespace {

constexpr char kEsc = '\x1b';

bool isRegionalIndicator(utf8proc_int32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

int codepointWidth(utf8proc_int32_t cp) {
  if (isRegionalIndicator(cp)) return 2;  // a flag is a pair of these, drawn 2 wide
  return utf8proc_charwidth(cp);
}

}  // namespace

std::size_t escapeLength(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  if (i + 1 >= n) return n - i;
  const char kind = s[i + 1];
  if (kind == '[') {
    // CSI: parameters and intermediates, then one final byte 0x40..0x7E.
    for (std::size_t j = i + 2; j < n; ++j) {
      const auto c = static_cast<unsigned char>(s[j]);
      if (c >= 0x40 && c <= 0x7E) return j + 1 - i;
      if (c < 0x20) return j - i;  // broken sequence: stop before the control byte
    }
    return n - i;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
    // OSC / DCS / APC / PM: up to BEL or ST (ESC \).
    for (std::size_t j = i + 2; j < n; ++j) {
      if (s[j] == '\a') return j + 1 - i;
      if (s[j] == kEsc && j + 1 < n && s[j + 1] == '\\') return j + 2 - i;
    }
    return n - i;
  }
  return 2;
}

Cluster nextCluster(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  const auto c = static_cast<unsigned char>(s[i]);
  // ASCII followed by ASCII (or nothing) is a cluster of its own.
  if (c < 0x80 && (i + 1 >= n || static_cast<unsigned char>(s[i + 1]) < 0x80)) {
    return {1, (c >= 0x20 && c < 0x7F) ? 1 : 0};
  }
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_int32_t first = 0;
  const auto len = utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(n - i), &first);
  if (len <= 0) return {1, 1};  // invalid byte: drawn as one replacement character

  int width = codepointWidth(first);
  bool emojiPresentation = false;
  utf8proc_int32_t state = 0;
  utf8proc_int32_t prev = first;
  std::size_t j = i + static_cast<std::size_t>(len);
  while (j < n && s[j] != kEsc) {
    utf8proc_int32_t cp = 0;
    const auto l = utf8proc_iterate(bytes + j, static_cast<utf8proc_ssize_t>(n - j), &cp);
    if (l <= 0) break;
    if (utf8proc_grapheme_break_stateful(prev, cp, &state)) break;
    if (cp == 0xFE0F) emojiPresentation = true;
    prev = cp;
    j += static_cast<std::size_t>(l);
  }
  if (emojiPresentation && width == 1) width = 2;
  if (width < 0) width = 0;
  return {j - i, width};
}

void SgrState::feed(std::string_view esc) {
  if (esc.size() < 3 || esc[1] != '[' || esc.back() != 'm') return;
  const std::string_view params = esc.substr(2, esc.size() - 3);
  if (params.find_first_not_of("0;") == std::string_view::npos) {
    open_.clear();  // "ESC[m", "ESC[0m": full reset
    return;
  }
  open_.append(esc);
}

void SgrState::scan(std::string_view text) {
  for (std::size_t i = text.find(kEsc); i != std::string_view::npos; i = text.find(kEsc, i)) {
    const std::size_t len = escapeLength(text, i);
    feed(text.substr(i, len));
    i += len;
  }
}

}  // namespace otx::ui::detail
