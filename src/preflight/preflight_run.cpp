/*
 * Runs every preflight check over an inventory and shapes the results for reporting. runPreflight
 * does the name checks first on this thread, because the per-host work needs the addresses they
 * resolve. It then hands each distinct host to forEachConcurrently, whose workers append to one
 * shared result list under a mutex, and sortResults restores a fixed order because threads finish
 * in any order. parseIgnoreList and ignoreFailures turn named checks' failures into warnings, and
 * tally counts outcomes. kCheckOrder fixes the sort order, the names the ignore list accepts and
 * what "all" expands to.
 */
#include "preflight/preflight_run.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "preflight/pool.h"

namespace otx::preflight {
namespace {

// The order results are listed in and the only names parseIgnoreList accepts; its size is the
// index checkIndex gives an unknown name.
constexpr std::array<const char*, 10> kCheckOrder = {kHostNamesCheck, kDnsForwardCheck, kDnsReverseCheck,
                                                     kDnsAltNamesCheck, kSshPortCheck, kSshAuthCheck, kSudoCheck,
                                                     kPlatformCheck, kResourcesCheck, kClockCheck};

// Position of `name` in kCheckOrder by exact, case-sensitive comparison; an unknown name gives
// kCheckOrder.size(), which sorts after every known check.
std::size_t checkIndex(const std::string& name) {
  return static_cast<std::size_t>(std::find(kCheckOrder.begin(), kCheckOrder.end(), name) - kCheckOrder.begin());
}

// Whole seconds when the limit divides evenly, else milliseconds: 5000 gives "5 s", 1500 gives
// "1500 ms".
std::string seconds(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Turns a connection attempt's probe into the SshPort result; only kOpen passes.
CheckResult portResult(const std::string& host, const std::string& address, int port, const platform::PortProbe& probe,
                       std::chrono::milliseconds limit) {
  const std::string where = "port " + std::to_string(port) + " of " + address;
  switch (probe.state) {
    case platform::PortState::kOpen:
      return {kSshPortCheck, host, Outcome::kPass, where + " accepts connections"};
    case platform::PortState::kRefused:
      return {kSshPortCheck, host, Outcome::kFail,
              where + " refused the connection: no SSH server listens there, or a firewall rejects it"};
    case platform::PortState::kTimedOut:
      return {kSshPortCheck, host, Outcome::kFail,
              where + " did not answer within " + seconds(limit) + ": a firewall drops the connection, or the host is down"};
    case platform::PortState::kUnreachable:
      return {kSshPortCheck, host, Outcome::kFail, address + " cannot be reached from this workstation: " + probe.detail};
    case platform::PortState::kError:
      break;
  }
  // kError, and any state not listed above, ends here with the probe's detail as the reason.
  return {kSshPortCheck, host, Outcome::kFail, where + " could not be tried: " + probe.detail};
}

// What every role of `host` needs, the largest of each.
RoleMinimum minimumOf(const Inventory& inventory, const std::string& host, const Requirements& requirements) {
  RoleMinimum most;
  // Every entry that sameHost matches counts, so a machine holding a server and its database role
  // must meet the larger need of each resource, taken separately.
  for (const auto& entry : inventory.hosts) {
    if (!sameHost(entry.host, host)) continue;
    const RoleMinimum m = minimumFor(entry.role, inventory.managedNodes, requirements);
    most.cores = std::max(most.cores, m.cores);
    most.memoryGiB = std::max(most.memoryGiB, m.memoryGiB);
    most.diskGiB = std::max(most.diskGiB, m.diskGiB);
  }
  return most;
}

}  // namespace

void sortResults(CheckResults& results, const Inventory& inventory) {
  // A host's position in inventory.hosts by exact string match; alternative names come after every
  // host in their own order, and a name found in neither gets the index just past both, so such
  // rows keep their relative order.
  auto hostIndex = [&](const std::string& host) {
    for (std::size_t i = 0; i < inventory.hosts.size(); ++i) {
      if (inventory.hosts[i].host == host) return i;
    }
    const auto& alt = inventory.dnsAltNames;
    return inventory.hosts.size() + static_cast<std::size_t>(std::find(alt.begin(), alt.end(), host) - alt.begin());
  };
  // Stable, so results with the same check and host stay in the order they were appended.
  std::stable_sort(results.begin(), results.end(), [&](const CheckResult& a, const CheckResult& b) {
    const auto ca = checkIndex(a.check);
    const auto cb = checkIndex(b.check);
    return ca != cb ? ca < cb : hostIndex(a.host) < hostIndex(b.host);
  });
}

CheckResults runPreflight(const Inventory& inventory, const PreflightOptions& options, const PreflightHooks& hooks) {
  // Filled by checkForward and only read by every later step, including the workers.
  Addresses resolved;
  CheckResults results = checkForward(inventory, hooks.resolver, resolved, options.concurrency);
  // Host names come before alt names; each list is copied into the loop variable and appended.
  for (auto part : {checkHostNames(inventory, resolved), checkAltNames(inventory, hooks.resolver, resolved)}) {
    results.insert(results.end(), part.begin(), part.end());
  }
  std::mutex mu;
  // Reports the name checks before any host is probed, so a caller sees them while the host checks
  // are still running.
  if (hooks.found) hooks.found(results);

  // Each distinct host once: its reverse name and port, then what is checked
  // over SSH (or here, for a primary server that is this machine).
  const std::vector<HostRole> hosts = distinctHosts(inventory);
  // front() needs a non-empty host list; the first entry is taken as the primary.
  const std::string& primary = inventory.hosts.front().host;
  // forEachConcurrently returns only after every worker has ended, so sortResults below sees every
  // host's results.
  forEachConcurrently(hosts.size(), options.concurrency, [&](std::size_t i) {
    const std::string& host = hosts[i].host;
    CheckResults found;
    auto it = resolved.find(host);
    // A host with no address gets no reverse or port check, only this skip.
    if (it == resolved.end()) {
      found.push_back({kSshPortCheck, host, Outcome::kSkipped, "the name does not resolve"});
    } else if (hooks.cancel.cancelled()) {
      found.push_back({kSshPortCheck, host, Outcome::kSkipped, "the checks were cancelled"});
    } else {
      // Only the first resolved address is used, for both the reverse check and the connection.
      HostTarget target{host, it->second.front(), minimumOf(inventory, host, options.requirements),
                        hooks.cancel.connection()};
      found.push_back(checkReverse(host, target.address, hooks.resolver));
      // Only the primary can be treated as this machine, and only when the hook is set and says
      // so.
      if (host == primary && hooks.isThisMachine && hooks.isThisMachine(host)) {
        const std::string why = "this machine: the runner reaches it through its local transport, not SSH";
        found.push_back({kSshPortCheck, host, Outcome::kSkipped, why});
        found.push_back({kSshAuthCheck, host, Outcome::kSkipped, why});
        if (hooks.local) {
          auto local = hooks.local(target, options);
          found.insert(found.end(), local.begin(), local.end());
        }
      } else {
        auto connection = hooks.connect(target.address, options.access.port, options.connectTimeout, target.canceller);
        const auto probe = connection ? platform::PortProbe{platform::PortState::kOpen, {}}
                                      : platform::portProbeOf(connection.error(), options.connectTimeout);
        // A failed connect while the run is cancelled is reported as skipped rather than as a port
        // failure.
        if (!connection && hooks.cancel.cancelled()) {
          found.push_back({kSshPortCheck, host, Outcome::kSkipped, "the checks were cancelled"});
        } else {
          found.push_back(portResult(host, target.address, options.access.port, probe, options.connectTimeout));
        }
        // The SSH checks get the connection the port probe opened, moved in; a host whose port
        // failed gets none of them.
        if (connection && hooks.remote) {
          auto remote = hooks.remote(target, options, std::move(*connection));
          found.insert(found.end(), remote.begin(), remote.end());
        }
      }
    }
    // One lock covers both the callback and the append, so found is called one at a time and
    // results is never appended to concurrently.
    std::lock_guard lock(mu);
    if (hooks.found) hooks.found(found);
    results.insert(results.end(), found.begin(), found.end());
  });
  sortResults(results, inventory);
  return results;
}

// Splits on commas and drops empty pieces: "SshPort,,Sudo" gives SshPort then Sudo, and "" gives
// an empty list.
Result<std::vector<std::string>> parseIgnoreList(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // <= so the piece after the last comma is taken too: with no comma left, find gives npos and min
  // clamps it to the size.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string name = text.substr(start, comma - start);
    start = comma + 1;
    if (name.empty()) continue;
    if (name == "all") {
      // "all" replaces what was gathered with every check; names after it are appended again, so
      // duplicates can result.
      names.assign(kCheckOrder.begin(), kCheckOrder.end());
      continue;
    }
    // Comparison is case-sensitive, so "sshport" is refused here.
    if (checkIndex(name) == kCheckOrder.size()) {
      std::string known;
      for (const char* check : kCheckOrder) known += (known.empty() ? "" : ", ") + std::string(check);
      return fail(Error("unknown preflight check \"" + name + "\" (the checks: " + known + ", or all)"));
    }
    names.push_back(std::move(name));
  }
  return names;
}

// Only failures of listed checks change; passes, warnings and skips are left as they are, and the
// caller's list is untouched because a copy is returned.
CheckResults ignoreFailures(CheckResults results, const std::vector<std::string>& names) {
  for (auto& r : results) {
    if (r.outcome != Outcome::kFail) continue;
    if (std::find(names.begin(), names.end(), r.check) == names.end()) continue;
    r.outcome = Outcome::kWarn;
    r.reason += " (failure ignored)";
  }
  return results;
}

Tally tally(const CheckResults& results) {
  Tally t;
  for (const auto& r : results) {
    switch (r.outcome) {
      case Outcome::kPass: ++t.passed; break;
      case Outcome::kWarn: ++t.warned; break;
      case Outcome::kFail: ++t.failed; break;
      case Outcome::kSkipped: ++t.skipped; break;
    }
  }
  return t;
}

}  // namespace otx::preflight
