#pragma once
// Reading the operator's parameters file.

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace otx::cli {

extern const Error kNoArgumentsProvided;  // "no arguments provided"
extern const Error kFileDoesNotExist;     // "file does not exist"
extern const Error kErrorReadingFile;     // "error reading file"

// The filesystem calls used to read the parameters file; tests substitute them.
struct ParamsFileSystem {
  // Status query: an error only when the path's status cannot be read;
  // `missing` is set when the path does not exist.
  std::function<Status(const std::string& path, bool& missing)> stat;
  std::function<Result<std::string>(const std::string& path)> readAll;
};
ParamsFileSystem& paramsFileSystem();

// Reads the file named by the first positional argument; the others are
// ignored. Whether the bytes are JSON is checked later.
Result<std::string> getParmsContent(const std::vector<std::string>& args);

}  // namespace otx::cli
