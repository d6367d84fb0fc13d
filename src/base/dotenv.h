#pragma once
// Loading KEY=value settings from a .env file into the environment.
//
// Variables already set in the environment keep their values. Understood:
//   KEY=value            export KEY=value        blank lines
//   # comment lines      KEY=value # comment (after an unquoted value)
//   KEY='single quoted'  (taken literally)
//   KEY="double quoted"  (\n, \r, \t, \" and \\ are unescaped)
// A line that is not an assignment is skipped and reported with its number
// and the reason; the other lines still count.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace otx {

struct DotEnv {
  std::vector<std::pair<std::string, std::string>> values;  // in file order
  std::vector<std::string> problems;  // "line 3: expected KEY=value", one per skipped line
};

// Parses the text of a .env file.
DotEnv parseDotEnv(std::string_view text);

// How loading reaches an environment; tests pass a map-backed one.
struct EnvAccess {
  std::function<std::optional<std::string>(const std::string&)> get;
  std::function<Status(const std::string&, const std::string&)> set;
};

// Sets, through `env`, every variable of `text` that it does not have yet (a
// key given twice takes its last value). Returns the problems of parseDotEnv.
Result<std::vector<std::string>> applyDotEnv(std::string_view text, const EnvAccess& env);

// Reads `path` and applies it to the process environment. The file decides
// what the program and its runner do, so it is read only when it is a regular
// file owned by the user running the program (or the superuser) and writable
// by nobody else. A missing file is an error wrapping platform::kNotExist.
// Setting variables is an operating-system call, so this one is defined in
// the platform library (link otx_platform to use it).
Result<std::vector<std::string>> loadDotEnv(const std::string& path);

}  // namespace otx
