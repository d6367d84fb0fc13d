#include "platform/hide_file.h"

#include <filesystem>

namespace otx::platform {

// Names that start with a dot are hidden by convention; there is no attribute to set.
Status hideFile(const std::string&) { return {}; }

// The name alone decides, so the answer needs no system call and cannot fail.
Result<bool> isHidden(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return !name.empty() && name.front() == '.' && name != "." && name != "..";
}

}  // namespace otx::platform
