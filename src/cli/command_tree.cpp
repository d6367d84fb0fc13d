#include "cli/command_tree.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cstdio>
#include <map>
#include <memory>

#include "base/terminal_text.h"
#include "cli/actions.h"
#include "cli/operations.h"
#include "cli/pre_run.h"
#include "cli/program_info.h"
#include "platform/tty.h"
#include "runner/shown_text.h"

namespace otx::cli {
namespace {

struct CommandText {
  std::string use;    // the use line after "otx "
  std::string brief;  // shown in the list of commands
  std::string full;   // shown on the command's own help page
};

std::map<std::string, CommandText> commandTexts() {
  const std::string moreInfo = "\nFor more information, see ";
  return {
      {"otx",
       {"", "Install QX",
        "Tolvane Installation Manager (OTX) is a CLI tool for configuring and deploying QX "
        "installations and upgrades.\n\nOTX utilizes the Quarion Administration Module (QXADM) "
        "and supports the immediate deployment of standard, large, and extra-large QX "
        "architectures."}},
      {"backup",
       {"backup [parameters.json]", "Backup QX",
        "Backup Quarion infra depending on the parameters that have been passed to the command"}},
      {"convert",
       {"convert [parameters.json]",
        "Convert your current QX installation to a QXADM managed configuration",
        "Convert an existing QX installation to a QXADM managed configuration." + moreInfo +
            convertDocsUrl()}},
      {"install",
       {"install [parameters.json]", "Install QX",
        "Install QX infrastructure depending on the parameters you pass to the command." +
            moreInfo + installDocsUrl()}},
      {"preflight",
       {"preflight [parameters.json]", "Check every host before a run",
        "Check every host the parameters name before an install or upgrade: host names, DNS, the SSH port and "
        "the SSH login, with the same -b flags a plan command takes. Nothing is changed on any host. Ends with "
        "status 1 when a check failed."}},
      {"restore",
       {"restore [parameters.json]", "Restore QX",
        "Restore Quarion infra depending on the parameters that have been passed to the command"}},
      {"upgrade",
       {"upgrade [parameters.json]", "Upgrade QX",
        "Upgrade QX to a specific version." + moreInfo + upgradeDocsUrl()}},
      {"wizard",
       {"wizard", "Install or upgrade QX interactively",
        "Use wizard for an interactive installation or upgrade experience.\nBased on information "
        "you provide about your requirements, OTX automatically configures your QX "
        "installation."}},
  };
}

// Help pages show a command's full text and its use line.
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(std::map<std::string, CommandText> texts) : texts_(std::move(texts)) {}

  std::string make_description(const CLI::App* app) const override {
    auto it = texts_.find(app->get_name());
    return it == texts_.end() ? CLI::Formatter::make_description(app) : it->second.full + "\n\n";
  }

  std::string make_usage(const CLI::App* app, std::string name) const override {
    auto it = texts_.find(app->get_name());
    if (it == texts_.end()) return CLI::Formatter::make_usage(app, std::move(name));
    std::string use = it->second.use.empty() ? "otx" : "otx " + it->second.use;
    if (app->get_name() == "otx") use += " [command]";
    return "Usage:\n  " + use + " [flags]\n\n";
  }

 private:
  std::map<std::string, CommandText> texts_;
};

using Action = Status (*)(const Invocation&, const std::vector<std::string>&);

struct Tree {
  std::unique_ptr<CLI::App> root;
  std::vector<std::string> rootPositionals;
  std::map<std::string, std::vector<std::string>> positionals;
};

// Parser errors are printed by the parser unless the logging mode silenced it.
// They quote the arguments given, which may hold anything: a terminal gets
// them neutralised.
void printParserError(const std::string& text) {
  static const bool terminal = platform::isTerminal(2);
  const std::string shown = terminal ? oneLineForTerminal(text) : singleLine(text);
  std::fprintf(stderr, "Error: %s\n", shown.c_str());
}

Status wrapCli(const Error& err) {
  return failWrap("there was an error while executing cli command", err);
}

// Runs a parse and turns help, version and parser errors into their outcomes.
// Returns true when a command should run next.
bool parse(CLI::App& app, const std::vector<std::string>& args, Status& outcome) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
    return true;
  } catch (const CLI::CallForHelp& e) {
    app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    app.exit(e);
  } catch (const CLI::ParseError& e) {
    printParserError(e.what());
    outcome = wrapCli(Error(runner::shownText(singleLine(e.what()))));
  }
  return false;
}

// The wizard command on its own, as `otx` without a subcommand runs it: same
// texts and hook, none of the root's flags.
Status runStandaloneWizard(const Invocation& run, const std::string& version, const std::vector<std::string>& args,
                           const std::map<std::string, CommandText>& texts) {
  CLI::App wizard(texts.at("wizard").brief, "wizard");
  wizard.formatter(std::make_shared<HelpFormatter>(texts));
  wizard.set_version_flag("--version", "otx version " + version);
  Status outcome;
  // The parser has printed its own error already.
  if (!parse(wizard, args, outcome)) return outcome;
  auto failed = [&run](const Error& err) -> Status {
    if (run.flags.debug) printParserError(err.message());
    return wrapCli(err);
  };
  if (auto st = preRunWizard(run, "wizard"); !st) return failed(st.error());
  if (auto st = wizardAction(run); !st) return failed(st.error());
  return {};
}


// The runner-flag option's own forms, so that a flag reaches the runner in
// the shape written: "-b=v" is "-b" with the value "v" (the parser would keep
// the "="), and "--sarvik-arg=" is an empty value (the parser would take the
// next argument instead).
std::vector<std::string> normaliseRunnerFlagForms(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  out.reserve(args.size());
  for (const auto& arg : args) {
    if (arg == "--") {
      out.insert(out.end(), &arg, args.data() + args.size());
      break;
    }
    if (arg.starts_with("-b=")) {
      out.emplace_back("-b");
      out.push_back(arg.substr(3));
    } else if (arg == "--sarvik-arg=") {
      out.emplace_back("--sarvik-arg");
      out.emplace_back();
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

}  // namespace

Status execute(const std::string& version, const std::vector<std::string>& rawArgs, const Operations& ops) {
  const std::vector<std::string> args = normaliseRunnerFlagForms(rawArgs);
  const auto texts = commandTexts();
  CLI::App root(texts.at("otx").brief, "otx");
  root.formatter(std::make_shared<HelpFormatter>(texts));
  root.set_version_flag("-v,--version", "otx version " + version);
  root.fallthrough();

  CliFlags cliFlags;
  root.add_option("-b,--sarvik-arg", cliFlags.sarvikArgs, "Arguments to pass to Sarvik")
      ->allow_extra_args(false)
      ->type_name("strings");
  root.add_flag("--force-sarvik", cliFlags.forceSarvik, "Force Sarvik install with no prompts");
  root.add_flag("-d,--debug", cliFlags.debug, "Verbose logging");
  root.add_flag("--dry-run", cliFlags.dryRun,
                "Show the Sarvik command a command would run, without running it");

  const std::vector<std::pair<std::string, Action>> planCommands = {
      {"backup", backup}, {"convert", convert}, {"install", install},
      {"restore", restore}, {"upgrade", upgrade}};
  std::map<std::string, std::vector<std::string>> positionals;
  const std::string globalFlags =
      "Global flags:\n"
      "  -b,--sarvik-arg strings     Arguments to pass to Sarvik\n"
      "  --force-sarvik              Force Sarvik install with no prompts\n"
      "  -d,--debug                  Verbose logging\n"
      "  --dry-run                   Show the Sarvik command a command would run, without running it";
  auto ignoreOption = [&](CLI::App* command) {
    command->add_option("--ignore-preflight-errors", cliFlags.ignorePreflightErrors,
                        "Preflight checks whose failures are only warnings: names separated by commas, or all");
  };
  for (const auto& [name, action] : planCommands) {
    auto* sub = root.add_subcommand(name, texts.at(name).brief);
    sub->add_option("parameters.json", positionals[name], "The parameters file");
    if (name == "install" || name == "upgrade") {
      sub->add_flag("--preflight", cliFlags.preflight,
                    "Check every host first, and run nothing when a check failed (see otx preflight)");
      ignoreOption(sub);
    }
    sub->footer(globalFlags);
  }
  auto* preflightCommand = root.add_subcommand("preflight", texts.at("preflight").brief);
  preflightCommand->add_option("parameters.json", positionals["preflight"], "The parameters file");
  ignoreOption(preflightCommand);
  preflightCommand->footer(globalFlags);
  root.add_subcommand("wizard", texts.at("wizard").brief)->footer(globalFlags);

  Status outcome;
  if (!parse(root, args, outcome)) return outcome;

  const Invocation run{ops, cliFlags};
  auto failed = [&](const Error& err) -> Status {
    // In debug mode the parser's own error printing is left on.
    if (cliFlags.debug) printParserError(err.message());
    return wrapCli(err);
  };

  const auto chosen = root.get_subcommands();
  const bool wizardChosen = chosen.empty() || chosen.front()->get_name() == "wizard";
  if (cliFlags.dryRun && wizardChosen) {
    printParserError(kDryRunNotForWizard.message());
    return wrapCli(kDryRunNotForWizard);
  }
  if (chosen.empty()) {
    // `otx` alone: the wizard, run as a command of its own, which prints its
    // own errors once. Whatever it returns, the process ends with status 0.
    if (auto st = preRunWizard(run, "otx"); !st) return failed(st.error());
    (void)runStandaloneWizard(run, version, args, texts);
    return {};
  }

  const std::string name = chosen.front()->get_name();

  if (name == "wizard") {
    if (auto st = preRunWizard(run, name); !st) return failed(st.error());
    if (auto st = wizardAction(run); !st) return failed(st.error());
    return {};
  }

  if (name == "preflight") {
    // Nothing is written and no runner is needed: only the logging mode.
    toggleDebug(cliFlags.debug, name);
    if (auto st = preflightCheck(run, positionals[name]); !st) return failed(st.error());
    return {};
  }

  // Checked before anything is written or run: a failed check touches nothing.
  if (cliFlags.preflight && !cliFlags.dryRun) {
    // The plain logging of a command, so its refusal reads as any other;
    // debug mode is set up by the pre-run, as for every plan command.
    if (!cliFlags.debug) toggleDebug(false, name);
    if (auto st = preflightCheck(run, positionals[name]); !st) return failed(st.error());
  }

  bool endProcess = false;
  if (auto st = preRun(run, name, endProcess); !st) return failed(st.error());
  if (endProcess) return {};
  for (const auto& [cmd, action] : planCommands) {
    if (cmd == name) {
      if (auto st = action(run, positionals[name]); !st) return failed(st.error());
    }
  }
  return {};
}

}  // namespace otx::cli
