#pragma once
// The hidden attribute of files and folders.

#include <string>

#include "base/error.h"

namespace otx::platform {

// Marks `path` hidden. On Windows the hidden attribute replaces the path's
// previous attributes; elsewhere a leading dot already hides a name and this
// does nothing.
Status hideFile(const std::string& path);

}  // namespace otx::platform
