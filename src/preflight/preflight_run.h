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
#include "preflight/run_canceller.h"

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

// One host as the checks made on it see it.
struct HostTarget {
  std::string host;
  std::string address;  // the first address it resolved to
  RoleMinimum minimum;  // what its roles need, the largest of each
  platform::ConnectionCanceller canceller;  // ended with the run
};

using HostChecks = std::function<CheckResults(const HostTarget& target, const PreflightOptions& options)>;

struct PreflightHooks {
  Resolver resolver = Resolver::system();
  // Opens the connection SshPort is about; the checks over SSH then log in
  // over that same connection, so a host sees one connection, not two.
  std::function<Result<platform::TcpConnection>(const std::string& address, int port,
                                                std::chrono::milliseconds timeout,
                                                const platform::ConnectionCanceller& canceller)>
      connect = [](const std::string& address, int port, std::chrono::milliseconds timeout,
                   const platform::ConnectionCanceller& canceller) {
        return platform::connectTcp(address, port, timeout, canceller);
      };
  // The checks made over SSH on a host whose port accepted the connection,
  // given that connection. Unset: none are made.
  std::function<CheckResults(const HostTarget& target, const PreflightOptions& options,
                             platform::TcpConnection connection)>
      remote{};
  // Whether the primary server is this machine: the runner then reaches it
  // through its local transport, so its port and login are not checked and
  // `local` checks it here instead. Unset: never.
  std::function<bool(const std::string& host)> isThisMachine{};
  HostChecks local{};
  // Called with what is found as it is found (the name checks, then each
  // host's), one call at a time, from the threads that check the hosts.
  std::function<void(const CheckResults& found)> found{};
  // Ends the run early: what is not found by then is skipped.
  RunCanceller cancel{};
};

// The checks in the order they are listed: by check, then by the
// inventory's order of hosts.
void sortResults(CheckResults& results, const Inventory& inventory);
// Every check of the inventory, sorted.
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
