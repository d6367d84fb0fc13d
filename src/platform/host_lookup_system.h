#pragma once
// What each system's half of host lookup supplies (host_lookup_posix.cpp,
// host_lookup_windows.cpp): the resolver's own answers, as texts. What is
// made of them is the same everywhere (host_lookup.cpp).

#include <string>
#include <vector>

#include "base/error.h"

namespace otx::platform::resolver {

enum class Family { kAny, kIPv4 };

// The addresses `host` resolves to in `family`, as numeric texts in the
// resolver's order, repeats kept. An error names `host` and the reason.
Result<std::vector<std::string>> addressesOf(const std::string& host, Family family);

// The name the resolver gives the numeric `address`, as it gives it. An
// error names `address`; text that is not a numeric address is one.
Result<std::string> nameOf(const std::string& address);

}  // namespace otx::platform::resolver
