// Shell words of the dry run's report.
//
// Properties: a quoted word holds no control byte, and a reader of POSIX
// shell quoting (bare words, '...', and bash's $'...') reads it back as the
// exact bytes it stands for. Arguments cannot hold a NUL byte, so texts with
// one are only quoted, not read back.

#include <optional>
#include <string>

#include "cli/dry_run.h"
#include "fuzz_check.h"

using otx::fuzz::check;

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one shell word that is all of `w`; nothing when it is not one word
// or uses a form this reader does not know.
std::optional<std::string> readWord(std::string_view w) {
  std::string out;
  std::size_t i = 0;
  while (i < w.size()) {
    const char c = w[i];
    if (c == '\'') {
      const auto end = w.find('\'', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      out.append(w.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '$' && i + 1 < w.size() && w[i + 1] == '\'') {
      i += 2;
      for (;;) {
        if (i >= w.size()) return std::nullopt;
        if (w[i] == '\'') break;
        if (w[i] != '\\') {
          out += w[i++];
          continue;
        }
        if (++i >= w.size()) return std::nullopt;
        const char e = w[i++];
        if (e == '\\' || e == '\'' || e == '"') {
          out += e;
        } else if (e == 'x') {
          int value = 0;
          int digits = 0;
          while (digits < 2 && i < w.size() && hexDigit(w[i]) >= 0) value = value * 16 + hexDigit(w[i++]), ++digits;
          if (digits == 0) return std::nullopt;
          out += static_cast<char>(value);
        } else {
          return std::nullopt;
        }
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= w.size()) return std::nullopt;
      out += w[i + 1];
      i += 2;
    } else {
      // Unquoted: only characters no shell treats specially.
      if (std::string_view(" \t\n|&;<>()$`\"*?[]#~{}!^").find(c) != std::string_view::npos) return std::nullopt;
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = otx::fuzz::asText(data, size);
  const std::string word = otx::cli::shellQuote(text);
  for (const char c : word) {
    const auto b = static_cast<unsigned char>(c);
    check(b >= 0x20 && b != 0x7F, "a quoted word holds no control byte");
  }
  if (text.find('\0') != std::string_view::npos) return 0;
  const auto read = readWord(word);
  check(read.has_value(), "a quoted word is one shell word");
  check(*read == text, "a quoted word reads back as the same bytes");
  return 0;
}
