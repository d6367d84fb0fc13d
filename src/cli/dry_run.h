#pragma once
// The dry run of a plan command: everything before the runner happens as in a
// real run; then, in place of the run, the command line, its working directory
// and the inventory are printed.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::cli {

// Where the report goes. A terminal must never receive a control byte or an
// invisible character from outside; a file or a pipe gets the bytes as they are.
enum class ReportOutput { kFile, kTerminal };

// `text` as one shell word that bash, dash, zsh and busybox sh read back byte
// for byte (no bash-only forms): bare when it holds only characters no shell
// treats specially, otherwise in single quotes, a single quote written as
// '\''. Every other byte stands inside the quotes as it is, except for a
// terminal: there a character the terminal would act on or not show (a
// control other than tab and line feed, a C1 control, a bidirectional or
// zero-width character, a byte that is not UTF-8) is written as
// "$(printf '\ooo...')", octal escapes that the shell turns back into the
// same bytes. A line feed stays literal inside the quotes, since a command
// substitution would drop it at the end of a word.
std::string shellQuote(std::string_view text, ReportOutput output = ReportOutput::kFile);

// The printed report: the working directory, the program and its arguments
// one per line (secrets masked, quoted, joined by backslash line breaks), and
// the inventory text, or a line saying none is written.
std::string dryRunReport(const std::string& workdir, const std::string& program,
                         const std::vector<std::string>& argv, const std::string* inventory,
                         ReportOutput output = ReportOutput::kFile);

// Prepares the plan run of `action` as a real run would (the document is
// checked and compacted, the arguments built) and prints the report on
// standard output in place of running it. Fails as the real run would for a
// document that cannot be handed to the runner.
Status printDryRun(const std::string& action, const std::string& params,
                   const std::vector<std::string>& runnerArgs);

}  // namespace otx::cli
