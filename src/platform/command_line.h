#pragma once
// Windows passes a child one command-line string, which the child's C runtime
// (and CommandLineToArgvW) splits back into arguments. quoteCommandLine builds
// that string from an argument vector so the split gives back exactly the
// vector: every argument, whatever spaces, quotes and backslashes it holds,
// arrives as one argument, unchanged.
//
// Portable string code (UTF-8 in, UTF-8 out: the rules only concern ASCII
// characters), so it is tested on every platform.

#include <span>
#include <string>
#include <string_view>

namespace otx::platform {

// One argument in the form the parser splits back unchanged; appended to `line`.
void appendQuotedArgument(std::string& line, std::string_view arg);

// `program` then `args`, each quoted, separated by single spaces.
std::string quoteCommandLine(std::string_view program, std::span<const std::string> args);

}  // namespace otx::platform
