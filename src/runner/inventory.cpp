/*
 * Decides whether the parameters' primary host is this machine and, if it is, writes a
 * local-transport inventory file. inventoryLocalInstallation first deletes any old file.
 * localInventoryHost then reads "primary_host", refuses text with characters outside host names
 * and addresses, and asks isLocal, which compares fully qualified names and then resolved
 * addresses. Only a local host gets a file, written with mode 0600.
 */
#include "runner/inventory.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/filesystem.h"
#include "platform/host_lookup.h"
#include "runner/json_value.h"
#include "runner/param_keys.h"

namespace otx::runner {

namespace {

constexpr std::uint32_t kInventoryMode = 0600;

std::string inventoryPath() { return platform::cleanPath(kInventoryFile); }

// Host names, IPv4 and IPv6 address texts. Anything else never reaches the
// inventory text, so a parameters file cannot add lines to it.
bool isPlainHostText(std::string_view host) {
  // Empty text, or text over 255 characters, is refused before any character is checked.
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_' || c == ':';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string inventoryContent(std::string_view host) {
  return fmt::format(
      "---\ngroups:\n  - name: quarion-nodes\n    targets:\n      - name: {}\n        config:\n"
      "          transport: local\n",
      host);
}

std::string fullyQualifiedHostName() {
  auto name = platform::hostName();
  if (!name) return "unknown";
  auto address = platform::lookupFirstIPv4(*name);
  if (!address) return *name;
  auto reverse = platform::reverseLookup(*address);
  // An empty reverse answer is treated like a failed lookup, so the plain host name is returned.
  if (!reverse || reverse->empty()) return *name;
  return *reverse;
}

bool isLocal(const std::string& host) {
  const std::string self = fullyQualifiedHostName();
  if (host == self) return true;

  auto selfAddresses = platform::lookupAddresses(self);
  // A lookup failure is logged at debug level and answers false, so a host that cannot be resolved
  // is never local.
  if (!selfAddresses) {
    spdlog::debug("{}", selfAddresses.error().message());
    return false;
  }
  auto hostAddresses = platform::lookupAddresses(host);
  if (!hostAddresses) {
    spdlog::debug("{}", hostAddresses.error().message());
    return false;
  }
  // One shared address is enough, e.g. another name that resolves to one of this machine's
  // addresses.
  for (const auto& mine : *selfAddresses) {
    for (const auto& theirs : *hostAddresses) {
      if (mine == theirs) return true;
    }
  }
  return false;
}

Status createInventoryFile(const std::string& host) {
  if (auto st = platform::fileSystem()->writeFile(inventoryPath(), inventoryContent(host), kInventoryMode); !st) {
    return failWrap("error writing the inventory", st.error());
  }
  return {};
}

Status deleteInventoryFile() {
  auto fs = platform::fileSystem();
  const std::string path = inventoryPath();
  // A failed stat is taken to mean there is no file, so nothing is removed and the call succeeds.
  if (!fs->stat(path)) return {};
  if (auto st = fs->remove(path); !st) return failWrap("error removing the old inventory", st.error());
  return {};
}

std::optional<std::string> localInventoryHost(std::string_view params) {
  auto primary = getJsonValue(params, kPrimaryHostKey);
  if (!primary) return std::nullopt;
  if (!isPlainHostText(*primary)) {
    spdlog::debug("primary_host is not a plain host name; no local inventory");
    return std::nullopt;
  }
  if (!isLocal(*primary)) return std::nullopt;
  spdlog::debug("Primary host is the same as the current machine's hostname, using local transport");
  return std::string(*primary);
}

Status inventoryLocalInstallation(std::string_view params) {
  // Deleting comes first, so a non-local or unusable primary leaves no stale inventory; finding no
  // host is success, not an error.
  if (auto st = deleteInventoryFile(); !st) return st;
  auto host = localInventoryHost(params);
  if (!host) return {};
  return createInventoryFile(*host);
}

}  // namespace otx::runner

