#pragma once
// Process environment variables.

#include <optional>
#include <string>

#include "base/error.h"

namespace otx::platform {

// The variable's value, or nullopt when it is not set (an empty value is set).
std::optional<std::string> getEnv(const std::string& name);

// Sets (overwrite = true) or adds only when absent (overwrite = false).
Status setEnv(const std::string& name, const std::string& value, bool overwrite = true);

Status unsetEnv(const std::string& name);

}  // namespace otx::platform
