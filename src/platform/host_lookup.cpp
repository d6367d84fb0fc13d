/*
 * Shared half of host lookup: turns the per-system resolver's raw answers into the public results.
 * It removes repeated addresses, picks the first IPv4 address and trims a trailing dot from
 * reverse names. Resolver errors pass through unchanged.
 */
#include "platform/host_lookup.h"

#include <algorithm>

#include "platform/host_lookup_system.h"

namespace otx::platform {

Result<std::vector<std::string>> lookupAddresses(const std::string& host) {
  auto found = resolver::addressesOf(host, resolver::Family::kAny);
  if (!found) return fail(found.error());
  // One entry per address: a resolver may give one per socket type or per
  // configured source.
  std::vector<std::string> out;
  // A linear search keeps the first occurrence and the resolver's order, so [a, b, a] becomes [a,
  // b].
  for (auto& text : *found) {
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  return out;
}

Result<std::string> lookupFirstIPv4(const std::string& host) {
  auto found = resolver::addressesOf(host, resolver::Family::kIPv4);
  if (!found) return fail(found.error());
  if (found->empty()) return fail(Error("lookup " + host + ": no IPv4 address"));
  return found->front();
}

Result<std::string> reverseLookup(const std::string& address) {
  auto name = resolver::nameOf(address);
  if (!name) return fail(name.error());
  if (!name->empty() && name->back() == '.') name->pop_back();
  return *name;
}

}  // namespace otx::platform
