#pragma once
// The local-transport inventory: when the primary server is the machine the
// program runs on, the runner must reach it through its local transport, not
// over SSH. The inventory file ".SProject/inventory.yaml" tells it so; it
// exists only while the current parameters name this machine as primary.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::runner {

// ".SProject/inventory.yaml", relative to the working directory.
inline constexpr std::string_view kInventoryFile = ".SProject/inventory.yaml";

// The inventory text naming `host` as the only target, with local transport.
std::string inventoryContent(std::string_view host);

// Prepares the inventory for one plan run: removes the old file, then writes
// a new one when the parameters' "primary_host" is this machine. A file that
// cannot be removed or written is an error: the runner must not run with a
// stale inventory, or without the one it needs.
Status inventoryLocalInstallation(std::string_view params);

// The host the inventory for `params` names, or nothing when no inventory is
// written (no plain "primary_host", or one that is not this machine).
std::optional<std::string> localInventoryHost(std::string_view params);

// This machine's fully qualified name: the host name, resolved to its first
// IPv4 address and looked up in reverse; the host name itself when the
// reverse step fails, and "unknown" when even that cannot be read.
std::string fullyQualifiedHostName();

// True when `host` is this machine: the same fully qualified name, or an
// address in common.
bool isLocal(const std::string& host);

// Writes the inventory for `host` (mode 0600, never through a link).
Status createInventoryFile(const std::string& host);
// Removes the inventory file when it exists.
Status deleteInventoryFile();

}  // namespace otx::runner
