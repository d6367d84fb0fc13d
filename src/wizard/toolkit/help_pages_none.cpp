#include "wizard/toolkit/asset.h"

namespace otx::wizard {

// Until the build embeds pages, none are carried.
std::span<const EmbeddedPage> helpPages() { return {}; }

}  // namespace otx::wizard
