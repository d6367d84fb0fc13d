#pragma once
// The help pages carried inside the program, gzip-compressed, looked up by
// file name ("disasterRecovery.md"; backslashes count as slashes).

#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::wizard {

struct EmbeddedPage {
  std::string_view name;
  std::span<const unsigned char> gzip;
};

// Every page the build embedded.
std::span<const EmbeddedPage> helpPages();

// The page's text, its documentation links resolved (help_links.h). Fails
// with a text fit to show in its place: an unknown name ("There is no help
// page named ...") or a page that does not decompress.
Result<std::string> asset(std::string_view name);
// The same over `pages`, links left as written.
Result<std::string> asset(std::string_view name, std::span<const EmbeddedPage> pages);

}  // namespace otx::wizard
