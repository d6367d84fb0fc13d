#pragma once
// Host names as the installation takes them.

#include <string_view>

namespace otx {

// A fully qualified host name: at most 253 characters, at least one dot, and
// every dot-separated label 1 to 63 letters, digits or hyphens that neither
// starts nor ends with a hyphen.
bool isValidFqdn(std::string_view name);

}  // namespace otx
