/*
 * Builds and prints the dry-run report of a plan command. printDryRun resolves the action and its
 * runner arguments as a real run does, then reads only the working directory and program name from
 * the real launch hooks. dryRunReport lays out those values, with the inventory, as text.
 * shellQuote turns each value into one shell word. Whether the report goes to a terminal or a file
 * is decided once, from standard output, and passed down to every quoting and indenting call.
 */
#include "cli/dry_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "base/terminal_text.h"
#include "platform/tty.h"
#include "runner/exec_sarvik.h"
#include "runner/inventory.h"
#include "runner/plan_action.h"
#include "runner/secret_args.h"

namespace otx::cli {
namespace {

// The characters that stand unquoted in a word. Any other byte, including every byte of 0x80 and
// above, sends the text down the quoting path.
bool isShellSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// A bare word: only safe characters, and not starting with "=", which zsh
// expands to a command's path.
bool isBareWord(std::string_view text) {
  return !text.empty() && text.front() != '=' && std::all_of(text.begin(), text.end(), isShellSafe);
}

// The unit of text at `at` and whether it goes into the word as it is:
// always for a file; for a terminal only what it shows as written, line feeds
// included.
struct Piece {
  std::size_t length;
  bool literal;
};
// For a file, each byte is its own literal piece, so file output is always single quotes only. For
// a terminal, terminalUnit decides the length, so a multi-byte character is kept or escaped whole.
Piece nextPiece(std::string_view text, std::size_t at, ReportOutput output) {
  if (output == ReportOutput::kFile) return {1, true};
  const TextUnit unit = terminalUnit(text, at);
  return {unit.length, unit.plain || text[at] == '\n'};
}

// Prefixes each line of `text` with two spaces and ends every line with a line feed. A final line
// feed adds no empty line: "all:\n  hosts:\n" gives "  all:\n    hosts:\n\n" without a third line.
// Empty text gives an empty string. Terminal lines go through neutraliseForTerminal rather than
// printf escapes, since this text is shown and not pasted back.
std::string indented(std::string_view text, ReportOutput output) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const auto line = text.substr(start, end == std::string_view::npos ? end : end - start);
    out += "  ";
    out += output == ReportOutput::kTerminal ? neutraliseForTerminal(line) : std::string(line);
    out += '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string shellQuote(std::string_view text, ReportOutput output) {
  if (isBareWord(text)) return std::string(text);
  // Runs of literal bytes in single quotes, runs of the others as one
  // printf each; the pieces stand next to each other, so they are one word.
  std::string out;
  // The two flags are never both true. Each switch of piece kind closes the open form before
  // opening the other.
  bool quoted = false;    // inside '...'
  bool printing = false;  // inside "$(printf '...')"
  for (std::size_t i = 0; i < text.size();) {
    const Piece piece = nextPiece(text, i, output);
    const std::string_view bytes = text.substr(i, piece.length);
    if (piece.literal) {
      if (printing) {
        out += "')\"";
        printing = false;
      }
      if (!quoted) {
        out += '\'';
        quoted = true;
      }
      for (const char c : bytes) {
        // Closes the quotes, adds an escaped quote, and reopens them, so `quoted` stays true. For
        // example, "it's" becomes 'it'\''s'.
        if (c == '\'') {
          out += "'\\''";
        } else {
          out += c;
        }
      }
    } else {
      if (quoted) {
        out += '\'';
        quoted = false;
      }
      if (!printing) {
        out += "\"$(printf '";
        printing = true;
      }
      // Three-digit octal per byte, so a following digit cannot extend the escape. ESC (0x1b)
      // becomes \033.
      for (const char c : bytes) out += fmt::format("\\{:03o}", static_cast<unsigned char>(c));
    }
    i += piece.length;
  }
  if (printing) out += "')\"";
  if (quoted) out += '\'';
  // Only reachable for empty text, which isBareWord rejects and the loop leaves unwritten.
  if (out.empty()) out = "''";
  return out;
}

std::string dryRunReport(const std::string& workdir, const std::string& program,
                         const std::vector<std::string>& argv, const std::string* inventory, ReportOutput output) {
  std::string out = "Dry run: nothing was run on the cluster.\n\nWorking directory:\n  ";
  out += shellQuote(workdir, output);
  out += "\n\nCommand:\n  " + shellQuote(program, output);
  // Masking happens before quoting, so a secret never reaches the output even in escaped form.
  // Each argument sits on its own line after a backslash and line feed, which the shell reads as a
  // line continuation, so the block pastes back as one command.
  for (const auto& arg : runner::maskSecretArgs(argv)) out += " \\\n    " + shellQuote(arg, output);
  out += "\n\n";
  // A null pointer, not an empty string, means no inventory. An empty inventory text would print
  // the heading with no lines under it.
  if (inventory) {
    out += fmt::format("Inventory ({}):\n", runner::kInventoryFile);
    out += indented(*inventory, output);
  } else {
    out += fmt::format("Inventory: none; {} is removed before the run, and Sarvik reaches the "
                       "primary server over SSH.\n",
                       runner::kInventoryFile);
  }
  return out;
}

Status printDryRun(const std::string& actionName, const std::string& params,
                   const std::vector<std::string>& runnerArgs) {
  const runner::PlanAction* action = runner::findPlanAction(actionName);
  if (!action) return fail(runner::kUnknownAction);
  auto args = runner::planArguments(*action, runner::compactJson(params), runnerArgs);
  if (!args) return fail(args.error());
  const auto launch = runner::ExecSarvikHooks::real();
  auto workdir = launch.workdir();
  // A missing working directory is reported under the action's own failure message, with the cause
  // wrapped inside it.
  if (!workdir) return failWrap(action->failure->message(), workdir.error());

  const auto host = runner::localInventoryHost(params);
  // The inventory is rendered only when the parameters name a local host. Otherwise the report
  // gets a null pointer and says none is written.
  const std::string inventory = host ? runner::inventoryContent(*host) : std::string();
  // File descriptor 1 is standard output. Redirected output gets the exact bytes, and a terminal
  // gets escapes.
  const auto output = platform::isTerminal(1) ? ReportOutput::kTerminal : ReportOutput::kFile;
  const std::string report = dryRunReport(*workdir, launch.program(), runner::sarvikArgv(*args),
                                          host ? &inventory : nullptr, output);
  std::fputs(report.c_str(), stdout);
  std::fflush(stdout);
  return {};
}

}  // namespace otx::cli
