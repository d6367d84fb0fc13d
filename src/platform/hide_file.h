#pragma once
// The hidden attribute of files and folders.

#include <string>

#include "base/error.h"

namespace otx::platform {

// Marks `path` hidden. On Windows the hidden attribute replaces the path's
// previous attributes; elsewhere a leading dot already hides a name and this
// does nothing.
Status hideFile(const std::string& path);

// Whether `path` counts as hidden where it is: on Windows the hidden
// attribute (the name plays no part); elsewhere a name that starts with a dot.
// Asks about the path itself, never a link's target.
Result<bool> isHidden(const std::string& path);

}  // namespace otx::platform
