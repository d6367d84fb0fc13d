#pragma once
// The hosts a plan's parameter document names, each with its role, and the
// DNS alternative names of the primary.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::preflight {

enum class Role { kPrimary, kReplica, kPrimaryPostgresql, kReplicaPostgresql, kCompiler };

// "primary server", "primary server replica", "database server",
// "database server replica", "compiler": the words the review uses.
std::string_view roleName(Role role);

struct HostRole {
  Role role;
  std::string host;
};

struct Inventory {
  std::vector<HostRole> hosts;  // in the document's order of roles, compilers last
  std::vector<std::string> dnsAltNames;
  // The managed nodes the installation is sized for (a number or its text); 0 when not given.
  long long managedNodes = 0;
};

// The roles of `paramsText` (a parameter document): a role whose member is
// missing or empty is left out; a member of the wrong kind is an error that
// names it. The primary host is required.
Result<Inventory> inventoryOf(std::string_view paramsText);

// Whether two names are one host: names differ only in case, if at all.
bool sameHost(std::string_view a, std::string_view b);

// Each host once, in the inventory's order, with its first role.
std::vector<HostRole> distinctHosts(const Inventory& inventory);

// Whether two roles may name the same machine: a database server may be the
// server it serves (the primary's database on the primary, the replica's on
// the replica); no other two roles may.
bool mayShareHost(Role a, Role b);

}  // namespace otx::preflight
