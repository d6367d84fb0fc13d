/*
 * Turns a plan's parameter document into an Inventory of hosts and roles, and gives the name
 * checks their rules. inventoryOf reads the single-host members in kSingleHosts order, then the
 * compiler list, the DNS alternative names and the managed-node count. sameHost and distinctHosts
 * compare names without regard to case, and mayShareHost says which two roles may name one
 * machine.
 */
#include "preflight/inventory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "base/json_parse.h"
#include "runner/param_keys.h"

namespace otx::preflight {
namespace {

struct Member {
  const char* key;
  Role role;
};
// This order fixes the order of Inventory::hosts. Putting the primary first is what lets
// inventoryOf test the front entry for it.
constexpr Member kSingleHosts[] = {
    {runner::kPrimaryHostKey, Role::kPrimary},
    {runner::kReplicaHostKey, Role::kReplica},
    {runner::kPrimaryPostgresqlHostKey, Role::kPrimaryPostgresql},
    {runner::kReplicaPostgresqlHostKey, Role::kReplicaPostgresql},
};

// An absent or null member gives an empty list, and a non-list or a non-string item is an error
// that names the member. Empty strings are dropped.
Result<std::vector<std::string>> texts(const nlohmann::json& doc, const char* key) {
  std::vector<std::string> out;
  if (!doc.contains(key) || doc[key].is_null()) return out;
  const nlohmann::json& list = doc[key];
  if (!list.is_array()) return fail(Error(std::string("\"") + key + "\" is not a list of host names"));
  for (const auto& item : list) {
    if (!item.is_string()) return fail(Error(std::string("\"") + key + "\" holds something other than a name"));
    if (!item.get_ref<const std::string&>().empty()) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

std::string_view roleName(Role role) {
  switch (role) {
    case Role::kPrimary: return "primary server";
    case Role::kReplica: return "primary server replica";
    case Role::kPrimaryPostgresql: return "database server";
    case Role::kReplicaPostgresql: return "database server replica";
    case Role::kCompiler: return "compiler";
  }
  return "host";
}

bool sameHost(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The first entry of each name wins. With the primary as "Db.example" and its database as
// "db.example", one entry remains, spelled and roled as the primary.
std::vector<HostRole> distinctHosts(const Inventory& inventory) {
  std::vector<HostRole> out;
  std::set<std::string> seen;
  for (const auto& entry : inventory.hosts) {
    std::string key = entry.host;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (seen.insert(std::move(key)).second) out.push_back(entry);
  }
  return out;
}

bool mayShareHost(Role a, Role b) {
  auto pair = [&](Role x, Role y) { return (a == x && b == y) || (a == y && b == x); };
  return pair(Role::kPrimary, Role::kPrimaryPostgresql) || pair(Role::kReplica, Role::kReplicaPostgresql);
}

Result<Inventory> inventoryOf(std::string_view paramsText) {
  auto parsed = parseJson(paramsText);
  if (!parsed) return fail(parsed.error());
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) return fail(Error("the parameters are not a JSON object"));
  Inventory inventory;
  for (const Member& member : kSingleHosts) {
    if (!doc.contains(member.key) || doc[member.key].is_null()) continue;
    if (!doc[member.key].is_string()) return fail(Error(std::string("\"") + member.key + "\" is not a host name"));
    const std::string& host = doc[member.key].get_ref<const std::string&>();
    if (!host.empty()) inventory.hosts.push_back({member.role, host});
  }
  // Since the primary is read first, the front entry is the primary only when its member is
  // present and not empty.
  if (inventory.hosts.empty() || inventory.hosts.front().role != Role::kPrimary) {
    return fail(Error(std::string("the parameters name no primary server (\"") + runner::kPrimaryHostKey + "\")"));
  }
  auto compilers = texts(doc, runner::kCompilerHostsKey);
  if (!compilers) return fail(compilers.error());
  for (auto& host : *compilers) inventory.hosts.push_back({Role::kCompiler, std::move(host)});
  auto altNames = texts(doc, runner::kDnsAltNamesKey);
  if (!altNames) return fail(altNames.error());
  inventory.dnsAltNames = std::move(*altNames);
  if (doc.contains(runner::kManagedNodeCountKey)) {
    const nlohmann::json& count = doc[runner::kManagedNodeCountKey];
    // An integer is taken as is, and text goes through atoll: "120" gives 120, "12abc" gives 12
    // and "abc" gives 0. Any other kind, a fraction included, leaves 0.
    if (count.is_number_integer()) {
      inventory.managedNodes = count.get<long long>();
    } else if (count.is_string()) {
      inventory.managedNodes = std::atoll(count.get_ref<const std::string&>().c_str());
    }
  }
  return inventory;
}

}  // namespace otx::preflight
