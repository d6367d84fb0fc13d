// The neutraliser of outside text shown on a terminal, and single-line log
// values.
//
// Properties: what the neutraliser gives is valid UTF-8 whose only control
// sequences are colours and styles (ESC [ digits ; : m) and whose only other
// control is the tab; it holds no C1 control and no bidirectional override or
// isolate; and neutralising twice changes nothing more. A single-line value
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

bool isBidiControl(char32_t cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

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
      i = j + 1;
      continue;
    }
    const char32_t cp = next(shown, i);
    check(cp == '\t' || (cp >= 0x20 && cp != 0x7F), "no C0 control but the tab");
    check(cp < 0x80 || cp > 0x9F, "no C1 control");
    check(!isBidiControl(cp), "no bidirectional override or isolate");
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
