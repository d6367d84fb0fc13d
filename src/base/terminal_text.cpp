#include "base/terminal_text.h"

#include <fmt/format.h>

namespace otx {
namespace {

constexpr char kEscape = '\x1b';

// Length of a colour or style sequence starting at `i` (ESC [ ... m), or 0.
std::size_t styleSequenceLength(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || text[i + 1] != '[') return 0;
  for (std::size_t j = i + 2; j < text.size(); ++j) {
    const char c = text[j];
    if (c == 'm') return j - i + 1;
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return 0;
  }
  return 0;
}

// The code point of the UTF-8 sequence at `i` and its length; length 0 when
// the bytes there are not well-formed UTF-8.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t cp;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    cp = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    cp = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return {0, 0};
  }
  if (i + length > text.size()) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return {0, 0};
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  // Overlong forms, surrogates and values past the last code point.
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
      (cp >= 0xd800 && cp <= 0xdfff)) {
    return {0, 0};
  }
  return {cp, length};
}

bool isHidden(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9f) ||      // C1 controls (CSI, OSC, ...)
         (cp >= 0x202a && cp <= 0x202e) ||  // bidirectional embeddings and overrides
         (cp >= 0x2066 && cp <= 0x2069);    // bidirectional isolates
}

}  // namespace

std::string neutraliseForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == static_cast<unsigned char>(kEscape)) {
      if (const std::size_t n = styleSequenceLength(text, i); n > 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    if (c < 0x20 && c != '\t') {
      out += '^';
      out += static_cast<char>(c + 0x40);
      ++i;
    } else if (c == 0x7f) {
      out += "^?";
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (auto [cp, n] = decodeUtf8(text, i); n == 0) {
      out += fmt::format("\\x{:02X}", c);
      ++i;
    } else {
      if (isHidden(cp)) {
        out += fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(cp));
      } else {
        out.append(text.substr(i, n));
      }
      i += n;
    }
  }
  return out;
}

std::string singleLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
      out += fmt::format("\\x{:02X}", c);
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace otx
