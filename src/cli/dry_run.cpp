#include "cli/dry_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "runner/exec_sarvik.h"
#include "runner/inventory.h"
#include "runner/plan_action.h"

namespace otx::cli {
namespace {

bool isShellSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

std::string indented(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const auto line = text.substr(start, end == std::string_view::npos ? end : end - start);
    out += "  ";
    out += line;
    out += '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string shellQuote(std::string_view text) {
  if (!text.empty() && std::all_of(text.begin(), text.end(), isShellSafe)) return std::string(text);
  if (std::none_of(text.begin(), text.end(), isControl)) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  std::string out = "$'";
  for (char c : text) {
    if (isControl(c)) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string dryRunReport(const std::string& workdir, const std::string& program,
                         const std::vector<std::string>& argv, const std::string* inventory) {
  std::string out = "Dry run: nothing was run on the cluster.\n\nWorking directory:\n  ";
  out += shellQuote(workdir);
  out += "\n\nCommand:\n  " + shellQuote(program);
  for (const auto& arg : runner::maskSecretArgs(argv)) out += " \\\n    " + shellQuote(arg);
  out += "\n\n";
  if (inventory) {
    out += fmt::format("Inventory ({}):\n", runner::kInventoryFile);
    out += indented(*inventory);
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
  auto workdir = runner::sarvikWorkdir()();
  if (!workdir) return failWrap(action->failure->message(), workdir.error());

  const auto host = runner::localInventoryHost(params);
  const std::string inventory = host ? runner::inventoryContent(*host) : std::string();
  const std::string report = dryRunReport(*workdir, runner::sarvikProgram()(),
                                          runner::sarvikArgv(*args), host ? &inventory : nullptr);
  std::fputs(report.c_str(), stdout);
  std::fflush(stdout);
  return {};
}

}  // namespace otx::cli
