#include "platform/hide_file.h"

namespace otx::platform {

// Names that start with a dot are hidden by convention; there is no attribute to set.
Status hideFile(const std::string&) { return {}; }

}  // namespace otx::platform
