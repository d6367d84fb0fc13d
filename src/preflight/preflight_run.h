#pragma once
// Every check for every host of an inventory, the hosts checked concurrently
// with a bounded pool. Each network step has its own time limit, and a host
// that does not answer costs one limit: its later checks are skipped with
// the reason.

#include <chrono>
#include <functional>
#include <string>

#include "platform/port_probe.h"
#include "preflight/check.h"
#include "preflight/inventory.h"
#include "preflight/name_checks.h"
#include "preflight/remote_checks.h"

namespace otx::preflight {

// How the run logs in to the hosts: the user and password or private key the
// plan will use.
struct SshAccess {
  std::string user;
  std::string password;
  std::string privateKeyPath;
  std::string sudoPassword;
  int port = 22;
};

struct PreflightOptions {
  SshAccess access{};
  std::chrono::milliseconds connectTimeout{5000};
  // Each command a check runs on a host.
  std::chrono::milliseconds commandTimeout{10000};
  std::size_t concurrency = 32;
  Requirements requirements{};
};

struct PreflightHooks {
  Resolver resolver = Resolver::system();
  std::function<platform::PortProbe(const std::string& address, int port, std::chrono::milliseconds timeout)> probe =
      [](const std::string& address, int port, std::chrono::milliseconds timeout) {
        return platform::probePort(address, port, timeout);
      };
  // The checks made over SSH on a host whose port accepted a connection,
  // given what the host's roles need (the largest of each). Unset: none are made.
  std::function<CheckResults(const std::string& host, const std::string& address, const RoleMinimum& minimum,
                             const PreflightOptions& options)>
      remote{};
};

// The checks in the order they are listed: by check, then by the
// inventory's order of hosts.
CheckResults runPreflight(const Inventory& inventory, const PreflightOptions& options,
                          const PreflightHooks& hooks = {});

// The checks named in `text` ("SshPort,Clock", or "all"); an unknown name is
// an error that names it and the known ones.
Result<std::vector<std::string>> parseIgnoreList(const std::string& text);
// `results` with the failures of the named checks turned into warnings that
// say so.
CheckResults ignoreFailures(CheckResults results, const std::vector<std::string>& names);

struct Tally {
  int passed = 0;
  int warned = 0;
  int failed = 0;
  int skipped = 0;
};
Tally tally(const CheckResults& results);

}  // namespace otx::preflight
