#pragma once
// The checks of names: each host name is well formed and no two roles share
// a machine (HostNames), each host resolves from this workstation
// (DnsForward) and back to its name (DnsReverse, a warning only), and each
// DNS alternative name resolves to an address of the primary (DnsAltNames, a
// warning only: it may be a load balancer's).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/error.h"
#include "preflight/check.h"
#include "preflight/inventory.h"

namespace otx::preflight {

// How names are resolved; the system's resolver by default, the tests' own
// table in unit tests.
struct Resolver {
  std::function<Result<std::vector<std::string>>(const std::string& host)> lookup;
  std::function<Result<std::string>(const std::string& address)> reverse;

  static Resolver system();
};

// What each host resolved to (hosts that did not resolve are left out).
using Addresses = std::map<std::string, std::vector<std::string>>;

// DnsForward for every distinct host, and what they resolved to; at most
// `concurrency` lookups at once, so a slow name server costs one wait.
CheckResults checkForward(const Inventory& inventory, const Resolver& resolver, Addresses& resolved,
                          std::size_t concurrency = 32);
// HostNames: malformed names, two roles naming one host, two hosts on one address.
CheckResults checkHostNames(const Inventory& inventory, const Addresses& resolved);
// DnsReverse for a host that resolved, from its first address.
CheckResult checkReverse(const std::string& host, const std::string& address, const Resolver& resolver);
// DnsAltNames for every alternative name.
CheckResults checkAltNames(const Inventory& inventory, const Resolver& resolver, const Addresses& resolved);

}  // namespace otx::preflight
