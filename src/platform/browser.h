#pragma once
// Opening a web address with the desktop's default handler.

#include <string_view>

#include "base/error.h"

namespace otx::platform {

// Starts the system's URL handler for `url` and returns at once; the handler is
// reaped in the background. Only http:// and https:// addresses are accepted,
// so the text can never be taken as an option or a local file by the handler.
Status openBrowser(std::string_view url);

}  // namespace otx::platform
