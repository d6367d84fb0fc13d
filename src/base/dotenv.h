#pragma once
// Loading KEY=value settings from a .env file into the environment.
//
// Variables already set in the environment keep their values. Understood:
//   KEY=value            export KEY=value        blank lines
//   # comment lines      KEY=value # comment (after an unquoted value)
//   KEY='single quoted'  (taken literally)
//   KEY="double quoted"  (\n, \r, \t, \" and \\ are unescaped)
// A line that is not an assignment is an error naming the line number; a
// missing file is an error.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace otx {

// Parses the text of a .env file into (key, value) pairs in file order.
Result<std::vector<std::pair<std::string, std::string>>> parseDotEnv(std::string_view text);

// How loading reaches an environment; tests pass a map-backed one.
struct EnvAccess {
  std::function<std::optional<std::string>(const std::string&)> get;
  std::function<Status(const std::string&, const std::string&)> set;
};

// Reads `path` and sets, through `env`, every variable it does not have yet.
Status loadDotEnv(const std::filesystem::path& path, const EnvAccess& env);

// The same on the process environment. Setting variables is an operating-
// system call, so this one is defined in the platform library (link
// otx_platform to use it).
Status loadDotEnv(const std::filesystem::path& path);

}  // namespace otx
