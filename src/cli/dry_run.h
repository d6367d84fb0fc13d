#pragma once
// The dry run of a plan command: everything before the runner happens as in a
// real run; then, in place of the run, the command line, its working directory
// and the inventory are printed.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::cli {

// `text` as one shell word that a POSIX shell reads back byte for byte: bare
// when it holds only characters no shell treats specially, in single quotes
// otherwise, and in bash's $'...' form (with \xHH escapes) when it holds
// control characters, so that no control byte reaches the terminal.
std::string shellQuote(std::string_view text);

// The printed report: the working directory, the program and its arguments
// one per line (secrets masked, quoted, joined by backslash line breaks), and
// the inventory text, or a line saying none is written.
std::string dryRunReport(const std::string& workdir, const std::string& program,
                         const std::vector<std::string>& argv, const std::string* inventory);

// Prepares the plan run of `action` as a real run would (the document is
// checked and compacted, the arguments built) and prints the report on
// standard output in place of running it. Fails as the real run would for a
// document that cannot be handed to the runner.
Status printDryRun(const std::string& action, const std::string& params,
                   const std::vector<std::string>& runnerArgs);

}  // namespace otx::cli
