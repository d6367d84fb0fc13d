// Shell words of the dry run's report.
//
// Properties: a word reads back, with POSIX shell quoting (bare words, '...',
// and "$(printf '\ooo')" pieces), as the exact bytes it stands for, in both
// outputs; a word for a terminal holds nothing the terminal would act on or
// hide but line feeds. Arguments cannot hold a NUL byte, so texts with one are
// only quoted, not read back.

#include <optional>
#include <string>

#include "base/terminal_text.h"
#include "cli/dry_run.h"
#include "fuzz_check.h"

using otx::fuzz::check;

namespace {

constexpr std::string_view kPrintfOpen = "\"$(printf '";
constexpr std::string_view kPrintfClose = "')\"";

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
    } else if (w.substr(i).starts_with(kPrintfOpen)) {
      i += kPrintfOpen.size();
      while (i < w.size() && w[i] == '\\') {
        if (i + 4 > w.size()) return std::nullopt;
        int value = 0;
        for (std::size_t k = 1; k <= 3; ++k) {
          const char d = w[i + k];
          if (d < '0' || d > '7') return std::nullopt;
          value = value * 8 + (d - '0');
        }
        out += static_cast<char>(value);
        i += 4;
      }
      if (!w.substr(i).starts_with(kPrintfClose)) return std::nullopt;
      i += kPrintfClose.size();
    } else if (c == '\\') {
      if (i + 1 >= w.size()) return std::nullopt;
      out += w[i + 1];
      i += 2;
    } else {
      // Unquoted: only characters no shell treats specially.
      if (std::string_view(" \t\n|&;<>()$`\"*?[]#~{}!^'").find(c) != std::string_view::npos) return std::nullopt;
      if (i == 0 && c == '=') return std::nullopt;  // zsh expands =name
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = otx::fuzz::asText(data, size);
  const std::string forTerminal = otx::cli::shellQuote(text, otx::cli::ReportOutput::kTerminal);
  for (std::size_t i = 0; i < forTerminal.size();) {
    const otx::TextUnit unit = otx::terminalUnit(forTerminal, i);
    check(unit.plain || forTerminal[i] == '\n', "a word for a terminal holds no control or hidden character");
    i += unit.length;
  }
  if (text.find('\0') != std::string_view::npos) return 0;
  for (const auto& word : {forTerminal, otx::cli::shellQuote(text, otx::cli::ReportOutput::kFile)}) {
    const auto read = readWord(word);
    check(read.has_value(), "a quoted word is one shell word");
    check(*read == text, "a quoted word reads back as the same bytes");
  }
  return 0;
}
