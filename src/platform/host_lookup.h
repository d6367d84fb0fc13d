#pragma once
// Host names and their addresses.

#include <string>
#include <vector>

#include "base/error.h"

namespace otx::platform {

// This machine's host name as the system reports it.
Result<std::string> hostName();

// Every address `host` resolves to (IPv4 and IPv6), in the resolver's order,
// as numeric texts ("192.0.2.7", "2001:db8::1").
Result<std::vector<std::string>> lookupAddresses(const std::string& host);

// The first IPv4 address `host` resolves to, as numeric text.
Result<std::string> lookupFirstIPv4(const std::string& host);

// The name a numeric address resolves back to, without a trailing dot.
Result<std::string> reverseLookup(const std::string& address);

}  // namespace otx::platform
