#include "base/terminal_text.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace otx {
namespace {

constexpr char kEscape = '\x1b';

// Length of a select-graphic-rendition sequence starting at `i`
// (ESC [ digits/";"/":" m), or 0.
std::size_t styleSequenceLength(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || text[i + 1] != '[') return 0;
  for (std::size_t j = i + 2; j < text.size(); ++j) {
    const char c = text[j];
    if (c == 'm') return j - i + 1;
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return 0;
  }
  return 0;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A parameter's number; empty counts as 0. Nothing for more than three digits:
// no parameter this reader accepts is that large.
std::optional<int> number(std::string_view digits) {
  if (digits.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool isColourComponent(std::string_view digits) {
  const auto n = number(digits);
  return n && *n <= 255 && !digits.empty();
}

// The attributes kept: resets, intensity, italic, underline, reverse and
// colours. Conceal (8) hides text; blink, strike-through, fonts, frames and
// anything unknown are shown rather than guessed at.
bool isKeptAttribute(int n) {
  switch (n) {
    case 0: case 1: case 2: case 3: case 4: case 7:
    case 21: case 22: case 23: case 24: case 27:
    case 39: case 49: case 59:
      return true;
    default:
      return (n >= 30 && n <= 37) || (n >= 40 && n <= 47) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107);
  }
}

bool isExtendedColour(int n) { return n == 38 || n == 48 || n == 58; }

// An extended colour in the colon form: "38:5:n" or "38:2:[id]:r:g:b" (the
// colour-space id may be left out or empty).
bool isColonColour(const std::vector<std::string_view>& sub) {
  if (sub[1] == "5") return sub.size() == 3 && isColourComponent(sub[2]);
  if (sub[1] != "2" || (sub.size() != 5 && sub.size() != 6)) return false;
  const std::size_t first = sub.size() - 3;
  if (sub.size() == 6 && !sub[2].empty() && !number(sub[2])) return false;
  return isColourComponent(sub[first]) && isColourComponent(sub[first + 1]) && isColourComponent(sub[first + 2]);
}

// Whether the parameters of a style sequence only paint: every attribute
// kept, every extended colour complete. A colour's index is no attribute, so
// "38;5;8" is grey, not conceal.
bool onlyPaints(std::string_view params) {
  const auto groups = split(params, ';');
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const auto sub = split(groups[i], ':');
    const auto n = number(sub[0]);
    if (!n) return false;
    if (sub.size() > 1) {
      if (*n == 4) {
        const auto style = number(sub[1]);
        if (sub.size() != 2 || !style || *style > 5) return false;
      } else if (!isExtendedColour(*n) || !isColonColour(sub)) {
        return false;
      }
      continue;
    }
    if (!isExtendedColour(*n)) {
      if (!isKeptAttribute(*n)) return false;
      continue;
    }
    // Semicolon form: "38;5;n" or "38;2;r;g;b".
    const std::size_t rest = groups.size() - i - 1;
    if (rest >= 2 && groups[i + 1] == "5") {
      if (!isColourComponent(groups[i + 2])) return false;
      i += 2;
    } else if (rest >= 4 && groups[i + 1] == "2") {
      for (std::size_t k = 2; k <= 4; ++k) {
        if (!isColourComponent(groups[i + k])) return false;
      }
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// The code point of the UTF-8 sequence at `i` and its length; length 0 when
// the bytes there are not well-formed UTF-8.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t cp;
  if (lead < 0x80) {
    return {lead, 1};
  } else if (lead >= 0xc2 && lead <= 0xdf) {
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

bool isControl(char32_t cp) { return (cp < 0x20 && cp != '\t') || cp == 0x7f; }

// Characters a terminal draws as nothing, or that reorder or break what is
// drawn around them: C1 controls, bidirectional marks, embeddings, overrides
// and isolates, zero-width characters, invisible operators, the line and
// paragraph separators and the byte-order mark.
bool isHidden(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9f) ||      // C1 controls (CSI, OSC, ...)
         cp == 0x061c ||                    // Arabic letter mark
         (cp >= 0x200b && cp <= 0x200f) ||  // zero-width space, non-joiner, joiner; LTR and RTL marks
         (cp >= 0x2028 && cp <= 0x202e) ||  // line and paragraph separators; embeddings and overrides
         (cp >= 0x2060 && cp <= 0x206f) ||  // word joiner, invisible operators, isolates, format characters
         cp == 0xfeff;                      // zero-width no-break space (byte-order mark)
}

}  // namespace

TextUnit terminalUnit(std::string_view text, std::size_t at) {
  const auto [cp, n] = decodeUtf8(text, at);
  if (n == 0) return {1, false};
  return {n, !isControl(cp) && !isHidden(cp)};
}

std::string neutraliseForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == static_cast<unsigned char>(kEscape)) {
      if (const std::size_t n = styleSequenceLength(text, i); n > 0 && onlyPaints(text.substr(i + 2, n - 3))) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    const TextUnit unit = terminalUnit(text, i);
    if (unit.plain) {
      out.append(text.substr(i, unit.length));
    } else if (c < 0x20) {
      out += '^';
      out += static_cast<char>(c + 0x40);
    } else if (c == 0x7f) {
      out += "^?";
    } else if (const auto [cp, n] = decodeUtf8(text, i); n == 0) {
      out += fmt::format("\\x{:02X}", c);
    } else {
      out += fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(cp));
    }
    i += unit.length;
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

std::string oneLineForTerminal(std::string_view value) { return neutraliseForTerminal(singleLine(value)); }

}  // namespace otx
