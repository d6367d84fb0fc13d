/*
 * Runs the DNS and naming checks over an inventory through a Resolver whose lookups can be
 * swapped. checkForward resolves each distinct host, several at once, and records in `resolved`
 * the addresses of those that resolve. checkHostNames and checkAltNames read that map, so their
 * answers are complete only after it has run. checkHostNames flags roles that share a name or an
 * address where mayShareHost forbids it. checkReverse compares a reverse lookup with the name, and
 * checkAltNames asks whether each alternative name reaches the primary.
 */
#include "preflight/name_checks.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/host_name.h"
#include "platform/host_lookup.h"
#include "preflight/pool.h"

namespace otx::preflight {
namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

}  // namespace

Resolver Resolver::system() {
  return {.lookup = [](const std::string& host) { return platform::lookupAddresses(host); },
          .reverse = [](const std::string& address) { return platform::reverseLookup(address); }};
}

CheckResults checkForward(const Inventory& inventory, const Resolver& resolver, Addresses& resolved,
                          std::size_t concurrency) {
  const std::vector<HostRole> hosts = distinctHosts(inventory);
  // Each slot starts as an empty list and is written only by the worker with its index. Names that
  // are never looked up therefore read as empty.
  std::vector<Result<std::vector<std::string>>> found(hosts.size(), std::vector<std::string>{});
  forEachConcurrently(hosts.size(), concurrency, [&](std::size_t i) {
    if (isValidFqdn(hosts[i].host)) found[i] = resolver.lookup(hosts[i].host);
  });
  CheckResults out;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const std::string& host = hosts[i].host;
    if (!isValidFqdn(host)) {
      out.push_back({kDnsForwardCheck, host, Outcome::kSkipped, "not a host name that can be looked up"});
      continue;
    }
    // A failed lookup and an empty answer both fail the check; the reason gives either the
    // lookup's error or "no address".
    if (!found[i] || found[i]->empty()) {
      out.push_back({kDnsForwardCheck, host, Outcome::kFail,
                     "does not resolve from this workstation: " +
                         (found[i] ? std::string("no address") : found[i].error().message())});
      continue;
    }
    // Only hosts that resolve are recorded, keyed by the name as distinctHosts spells it.
    resolved[host] = *found[i];
    out.push_back({kDnsForwardCheck, host, Outcome::kPass, "resolves to " + joined(*found[i])});
  }
  return out;
}

CheckResults checkHostNames(const Inventory& inventory, const Addresses& resolved) {
  CheckResults out;
  const auto& hosts = inventory.hosts;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const HostRole& a = hosts[i];
    std::vector<std::string> problems;
    if (!isValidFqdn(a.host)) problems.push_back("not a fully qualified host name");
    std::set<std::string> told;  // a host already named, whatever its other roles
    for (std::size_t j = 0; j < hosts.size(); ++j) {
      if (i == j) continue;
      const HostRole& b = hosts[j];
      // Allowed pairs are skipped: the primary and its database both on "a.example" raise nothing,
      // while two compilers on "c.example" give "named twice as a compiler".
      if (mayShareHost(a.role, b.role) || told.contains(lowerCase(b.host))) continue;
      const bool sameRoleKind = a.role == b.role;
      if (lowerCase(a.host) == lowerCase(b.host)) {
        problems.push_back(sameRoleKind ? "named twice as a " + std::string(roleName(a.role))
                                        : "also named as the " + std::string(roleName(b.role)));
        told.insert(lowerCase(b.host));
        continue;
      }
      auto ia = resolved.find(a.host);
      auto ib = resolved.find(b.host);
      // Addresses are compared only when both names resolved, and one shared address is enough to
      // report the other host.
      if (ia == resolved.end() || ib == resolved.end()) continue;
      for (const auto& address : ia->second) {
        if (std::find(ib->second.begin(), ib->second.end(), address) != ib->second.end()) {
          problems.push_back("resolves to " + address + ", as " + b.host + " (the " + std::string(roleName(b.role)) +
                             ") does");
          told.insert(lowerCase(b.host));
          break;
        }
      }
    }
    // Two compilers on one name are one problem, said once.
    std::sort(problems.begin(), problems.end());
    // Sorting also puts the problems in alphabetical order within the reason.
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    const std::string what = std::string(roleName(a.role)) + ": ";
    if (problems.empty()) {
      out.push_back({kHostNamesCheck, a.host, Outcome::kPass, what + "a name of its own"});
    } else {
      out.push_back({kHostNamesCheck, a.host, Outcome::kFail, what + joined(problems)});
    }
  }
  return out;
}

CheckResult checkReverse(const std::string& host, const std::string& address, const Resolver& resolver) {
  auto name = resolver.reverse(address);
  // A trailing dot from the reverse answer is dropped, so "a.example." matches "a.example"; the
  // comparison below ignores case.
  if (name && !name->empty() && name->back() == '.') name->pop_back();
  if (!name) return {kDnsReverseCheck, host, Outcome::kWarn, address + " does not resolve back to a name"};
  if (lowerCase(*name) != lowerCase(host)) {
    return {kDnsReverseCheck, host, Outcome::kWarn, address + " resolves back to " + *name};
  }
  return {kDnsReverseCheck, host, Outcome::kPass, address + " resolves back to the name"};
}

CheckResults checkAltNames(const Inventory& inventory, const Resolver& resolver, const Addresses& resolved) {
  CheckResults out;
  // inventoryOf puts the primary first, so the front entry is the primary.
  const std::string& primary = inventory.hosts.front().host;
  const auto primaryIt = resolved.find(primary);
  for (const auto& name : inventory.dnsAltNames) {
    auto found = resolver.lookup(name);
    // Alternative names only warn, never fail. When the primary has no recorded addresses, an
    // alternative name that resolves passes without comparison.
    if (!found || found->empty()) {
      out.push_back({kDnsAltNamesCheck, name, Outcome::kWarn,
                     "does not resolve: " + (found ? std::string("no address") : found.error().message())});
      continue;
    }
    if (primaryIt == resolved.end()) {
      out.push_back({kDnsAltNamesCheck, name, Outcome::kPass, "resolves to " + joined(*found)});
      continue;
    }
    // One address shared with the primary is enough for a pass.
    const bool toPrimary = std::any_of(found->begin(), found->end(), [&](const std::string& address) {
      return std::find(primaryIt->second.begin(), primaryIt->second.end(), address) != primaryIt->second.end();
    });
    if (toPrimary) {
      out.push_back({kDnsAltNamesCheck, name, Outcome::kPass, "resolves to the primary server"});
    } else {
      out.push_back({kDnsAltNamesCheck, name, Outcome::kWarn,
                     "resolves to " + joined(*found) + ", not to the primary server (right only for a load balancer)"});
    }
  }
  return out;
}

}  // namespace otx::preflight
