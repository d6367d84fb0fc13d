// The neutraliser of outside text shown on a terminal, and single-line log
// values.
//
// Properties: what the neutraliser gives is valid UTF-8 whose only control
// sequences are colours and styles (ESC [ digits ; : m) and whose only other
// control is the tab; it holds no C1 control, no bidirectional mark, override
// or isolate, no zero-width character and no line or paragraph separator; a
// style sequence it keeps never conceals ("8" as an attribute); and
// neutralising twice changes nothing more. A single-line value
// holds no control byte but the tab, so it never splits its log record.

#include <string>

#include "base/terminal_text.h"
#include "fuzz_check.h"

using otx::fuzz::check;

namespace {

// Decodes the code point at `i` of valid UTF-8 and advances `i`.
char32_t next(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

bool isInvisible(char32_t cp) {
  return cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

// Whether a kept style sequence's parameters set conceal: an "8" attribute
// that is not part of an extended colour ("38;5;8" is a colour).
bool conceals(std::string_view params) {
  std::size_t colourValuesLeft = 0;
  std::size_t start = 0;
  for (;;) {
    const auto end = params.find(';', start);
    const std::string_view group = params.substr(start, end == std::string_view::npos ? end : end - start);
    const std::string_view head = group.substr(0, group.find(':'));
    if (colourValuesLeft > 0) {
      --colourValuesLeft;
    } else if (head == "8") {
      return true;
    } else if ((head == "38" || head == "48" || head == "58") && group.find(':') == std::string_view::npos) {
      const auto next = end == std::string_view::npos ? std::string_view() : params.substr(end + 1);
      colourValuesLeft = next.starts_with("5;") ? 2 : 4;
    }
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

void checkShown(std::string_view shown) {
  check(otx::fuzz::isUtf8(shown), "the shown text is valid UTF-8");
  std::size_t i = 0;
  while (i < shown.size()) {
    if (shown[i] == '\x1b') {
      std::size_t j = i + 1;
      check(j < shown.size() && shown[j] == '[', "an escape starts a CSI");
      ++j;
      while (j < shown.size() && ((shown[j] >= '0' && shown[j] <= '9') || shown[j] == ';' || shown[j] == ':')) ++j;
      check(j < shown.size() && shown[j] == 'm', "the only CSI is a colour or style");
      check(!conceals(shown.substr(i + 2, j - i - 2)), "no kept style conceals text");
      i = j + 1;
      continue;
    }
    const char32_t cp = next(shown, i);
    check(cp == '\t' || (cp >= 0x20 && cp != 0x7F), "no C0 control but the tab");
    check(cp < 0x80 || cp > 0x9F, "no C1 control");
    check(!isInvisible(cp), "no invisible or reordering character");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = otx::fuzz::asText(data, size);
  const std::string shown = otx::neutraliseForTerminal(text);
  checkShown(shown);
  check(otx::neutraliseForTerminal(shown) == shown, "neutralising twice changes nothing more");

  for (const char c : otx::singleLine(text)) {
    const auto b = static_cast<unsigned char>(c);
    check(b == '\t' || (b >= 0x20 && b != 0x7F), "a single-line value holds no control byte but the tab");
  }
  return 0;
}
