#pragma once
// Turning the operator's --sarvik-arg values into task-runner arguments.

#include <string>
#include <vector>

namespace otx::cli {

// Walks `values` in order: an empty value is skipped; "name" becomes "--name";
// "name=value" becomes "--name" and "value"; a value with two or more "=", or
// with an empty name ("=value"), is dropped with the warning
// "Invalid flag: <name>=********" (the value is masked: it may be a password).
std::vector<std::string> parseSarvikArgs(const std::vector<std::string>& values);

}  // namespace otx::cli
