/*
 * Unit tests for the preflight run with every network step replaced: Zone answers name lookups
 * from a table, and the connect, remote and local hooks answer for the network and the host. Each
 * test builds an inventory from JSON parameters, calls runPreflight or the ignore-list functions,
 * and looks results up by check and host with find, since the run's order comes from sorting
 * rather than from which thread finished first. They cover inventory parsing, the name checks, one
 * port probe per host, the local path for the primary, cancellation, and turning named failures
 * into warnings.
 */
#include "preflight/preflight_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace otx::preflight {
namespace {

using namespace std::chrono_literals;

// A resolver over a table the test writes: names to addresses, addresses to names.
struct Zone {
  // Host name to the addresses a lookup returns; a name not listed fails with a "Name or service
  // not known" message.
  std::map<std::string, std::vector<std::string>> forward;
  // Address to the name a reverse lookup returns; an address not listed fails the same way.
  std::map<std::string, std::string> reverse;

  // The lambdas capture this, so the Zone must outlive every run that uses the returned resolver.
  Resolver resolver() const {
    return {.lookup = [this](const std::string& host) -> Result<std::vector<std::string>> {
              auto it = forward.find(host);
              if (it == forward.end()) return fail(Error("lookup " + host + ": Name or service not known"));
              return it->second;
            },
            .reverse = [this](const std::string& address) -> Result<std::string> {
              auto it = reverse.find(address);
              if (it == reverse.end()) return fail(Error("lookup " + address + ": Name or service not known"));
              return it->second;
            }};
  }
};

// First result with this check and host, or nullptr; the tests assert it is non-null before
// reading it.
const CheckResult* find(const CheckResults& results, const std::string& check, const std::string& host) {
  for (const auto& r : results) {
    if (r.check == check && r.host == host) return &r;
  }
  return nullptr;
}

// Records a test failure with the parser's message and returns an empty Inventory when the
// parameters are refused.
Inventory inventory(const std::string& params) {
  auto parsed = inventoryOf(params);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message());
  return parsed ? *parsed : Inventory{};
}

TEST(PreflightInventory, TakesEveryRoleAndRefusesWhatIsNoHostName) {
  // Empty strings for the replica and one compiler are dropped, leaving three hosts in role order:
  // primary, its database server, then the compiler.
  const Inventory inv = inventory(R"({"primary_host": "qx1.example.test", "replica_host": "",
      "primary_postgresql_host": "db1.example.test", "compiler_hosts": ["c1.example.test", ""],
      "dns_alt_names": ["qx.example.test"], "version": "2025.11.3", "managed_node_count": "20000"})");
  // The node count is accepted both as a JSON string and as a number.
  EXPECT_EQ(inv.managedNodes, 20000);
  EXPECT_EQ(inventory(R"({"primary_host": "a.b", "managed_node_count": 1999})").managedNodes, 1999);
  ASSERT_EQ(inv.hosts.size(), 3u);
  EXPECT_EQ(inv.hosts[0].role, Role::kPrimary);
  EXPECT_EQ(inv.hosts[1].role, Role::kPrimaryPostgresql);
  EXPECT_EQ(inv.hosts[2].host, "c1.example.test");
  EXPECT_EQ(inv.dnsAltNames, std::vector<std::string>{"qx.example.test"});

  // Each refused parameter set with the exact error message expected.
  const struct {
    const char* params;
    const char* error;
  } refused[] = {
      {R"({"replica_host": "qx2.example.test"})", "the parameters name no primary server (\"primary_host\")"},
      {R"({"primary_host": 7})", "\"primary_host\" is not a host name"},
      {R"({"primary_host": "a.b", "compiler_hosts": "c1.example.test"})", "\"compiler_hosts\" is not a list of host names"},
      {R"({"primary_host": "a.b", "dns_alt_names": [1]})", "\"dns_alt_names\" holds something other than a name"},
      {R"([1])", "the parameters are not a JSON object"},
  };
  for (const auto& c : refused) {
    auto parsed = inventoryOf(c.params);
    ASSERT_FALSE(parsed.has_value()) << c.params;
    EXPECT_EQ(parsed.error().message(), c.error);
  }
}

TEST(PreflightNames, FindWhatWouldFailLateAndLetThroughWhatRolesMayShare) {
  Zone zone;
  zone.forward = {{"qx1.example.test", {"192.0.2.1"}},  {"qx2.example.test", {"192.0.2.1"}},
                  {"c1.example.test", {"192.0.2.3"}},   {"qx.example.test", {"192.0.2.1"}},
                  {"lb.example.test", {"192.0.2.99"}}};
  zone.reverse = {{"192.0.2.1", "qx1.example.test."}, {"192.0.2.3", "other.example.test"}};
  // qx1 holds both the primary and the primary database roles, which may share a machine; the
  // replica on the same address may not.
  const Inventory inv = inventory(R"({"primary_host": "qx1.example.test", "replica_host": "qx2.example.test",
      "primary_postgresql_host": "qx1.example.test",
      "compiler_hosts": ["c1.example.test", "c2.example.test", "not_a_name"],
      "dns_alt_names": ["qx.example.test", "lb.example.test", "gone.example.test"]})");
  // Every connect succeeds and no remote hook is set, so no SSH checks run and only name, reverse
  // and port results appear.
  const CheckResults results = runPreflight(inv, {}, {.resolver = zone.resolver(),
                                                      .connect = [](const std::string&, int, std::chrono::milliseconds,
                                                                   const platform::ConnectionCanceller&) {
                                                        return Result<platform::TcpConnection>(platform::TcpConnection{});
                                                      }});
  const struct {
    const char* check;
    const char* host;
    Outcome outcome;
    std::string reason;
  } expected[] = {
      {kHostNamesCheck, "qx2.example.test", Outcome::kFail,
       "primary server replica: resolves to 192.0.2.1, as qx1.example.test (the primary server) does"},
      {kHostNamesCheck, "c1.example.test", Outcome::kPass, "compiler: a name of its own"},
      {kHostNamesCheck, "not_a_name", Outcome::kFail, "compiler: not a fully qualified host name"},
      {kDnsForwardCheck, "qx1.example.test", Outcome::kPass, "resolves to 192.0.2.1"},
      {kDnsForwardCheck, "c2.example.test", Outcome::kFail,
       "does not resolve from this workstation: lookup c2.example.test: Name or service not known"},
      {kDnsForwardCheck, "not_a_name", Outcome::kSkipped, "not a host name that can be looked up"},
      {kDnsReverseCheck, "qx1.example.test", Outcome::kPass, "192.0.2.1 resolves back to the name"},
      {kDnsReverseCheck, "c1.example.test", Outcome::kWarn, "192.0.2.3 resolves back to other.example.test"},
      {kDnsAltNamesCheck, "qx.example.test", Outcome::kPass, "resolves to the primary server"},
      {kDnsAltNamesCheck, "lb.example.test", Outcome::kWarn,
       "resolves to 192.0.2.99, not to the primary server (right only for a load balancer)"},
      {kDnsAltNamesCheck, "gone.example.test", Outcome::kWarn,
       "does not resolve: lookup gone.example.test: Name or service not known"},
      {kSshPortCheck, "c2.example.test", Outcome::kSkipped, "the name does not resolve"},
  };
  // SCOPED_TRACE names the expected row in any failure message from the asserts below.
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.check) + " " + e.host);
    const CheckResult* r = find(results, e.check, e.host);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, e.outcome) << r->reason;
    EXPECT_EQ(r->reason, e.reason);
  }
  // The primary's database on the primary is allowed; the primary is still
  // told apart from the replica on its address.
  int primaryRows = 0;
  // qx1 has a HostNames row for each of its two roles; each must blame only the replica, never its
  // own database role.
  for (const auto& r : results) {
    if (r.check == kHostNamesCheck && r.host == "qx1.example.test") {
      ++primaryRows;
      EXPECT_EQ(r.outcome, Outcome::kFail);
      EXPECT_NE(r.reason.find("as qx2.example.test (the primary server replica) does"), std::string::npos) << r.reason;
      EXPECT_EQ(r.reason.find("(the database server)"), std::string::npos) << r.reason;
      EXPECT_EQ(r.reason.find("also named"), std::string::npos) << r.reason;
    }
  }
  EXPECT_EQ(primaryRows, 2);  // once as the primary, once as its database server
}

TEST(PreflightPorts, EachHostIsProbedOnceAndOnlyAnsweringHostsAreLoggedInTo) {
  Zone zone;
  // Each host resolves to its own address, and connect answers by address: .1 opens, .2 is
  // refused, .3 times out, .4 has no route.
  zone.forward = {{"open.example.test", {"192.0.2.1"}},
                  {"refused.example.test", {"192.0.2.2"}},
                  {"dropped.example.test", {"192.0.2.3"}},
                  {"unreachable.example.test", {"192.0.2.4"}}};
  const Inventory inv = inventory(R"({"primary_host": "open.example.test", "replica_host": "refused.example.test",
      "compiler_hosts": ["dropped.example.test", "unreachable.example.test"]})");
  // Atomic and mutex-guarded, because connect and remote are called from the pool's worker
  // threads.
  std::atomic<int> probes{0};
  std::vector<std::string> loggedIn;
  std::mutex mu;
  PreflightHooks hooks{
      .resolver = zone.resolver(),
      .connect = [&](const std::string& address, int port, std::chrono::milliseconds,
                     const platform::ConnectionCanceller&) -> Result<platform::TcpConnection> {
        ++probes;
        // options.access.port must reach connect unchanged.
        EXPECT_EQ(port, 2222);
        if (address == "192.0.2.1") return platform::TcpConnection{};
        if (address == "192.0.2.2") return fail(Error::wrap("connect", platform::kConnectionRefused));
        if (address == "192.0.2.3") return fail(Error::wrap("connect", platform::kTimedOut));
        // This error's message becomes the probe detail that the unreachable host's SshPort reason
        // quotes in full.
        return fail(Error::wrap("connect to 192.0.2.4", platform::kUnreachable));
      },
      .remote = [&](const HostTarget& target, const PreflightOptions&, platform::TcpConnection) {
        std::lock_guard lock(mu);
        loggedIn.push_back(target.host);
        // The primary's own minimum (no node count given).
        EXPECT_EQ(target.minimum.cores, Requirements{}.primary.cores);
        return CheckResults{{kSshAuthCheck, target.host, Outcome::kPass, "logged in"}};
      }};
  PreflightOptions options;
  options.access.port = 2222;
  options.connectTimeout = 1500ms;
  // Three workers for four hosts, so one worker handles two hosts in turn.
  options.concurrency = 3;
  const CheckResults results = runPreflight(inv, options, hooks);
  // Four probes for four hosts: each host is connected to exactly once.
  EXPECT_EQ(probes.load(), 4);
  // Only the host whose port accepted is handed to remote.
  EXPECT_EQ(loggedIn, std::vector<std::string>{"open.example.test"});
  // 1500 ms does not divide into whole seconds, so the timed-out reason shows the limit in
  // milliseconds.
  const struct {
    const char* host;
    Outcome outcome;
    const char* reason;
  } expected[] = {
      {"open.example.test", Outcome::kPass, "port 2222 of 192.0.2.1 accepts connections"},
      {"refused.example.test", Outcome::kFail,
       "port 2222 of 192.0.2.2 refused the connection: no SSH server listens there, or a firewall rejects it"},
      {"dropped.example.test", Outcome::kFail,
       "port 2222 of 192.0.2.3 did not answer within 1500 ms: a firewall drops the connection, or the host is down"},
      {"unreachable.example.test", Outcome::kFail, "192.0.2.4 cannot be reached from this workstation: connect to 192.0.2.4: no route to the host"},
  };
  for (const auto& e : expected) {
    const CheckResult* r = find(results, kSshPortCheck, e.host);
    ASSERT_NE(r, nullptr) << e.host;
    EXPECT_EQ(r->outcome, e.outcome) << e.host;
    EXPECT_EQ(r->reason, e.reason);
  }
  // Listed by check, then by the inventory's order of hosts.
  std::vector<std::string> portRows;
  // Port rows follow the inventory's order although the hosts were probed concurrently.
  for (const auto& r : results) {
    if (r.check == kSshPortCheck) portRows.push_back(r.host);
  }
  EXPECT_EQ(portRows, (std::vector<std::string>{"open.example.test", "refused.example.test", "dropped.example.test",
                                                "unreachable.example.test"}));
  // SshAuth is the latest check in kCheckOrder that this run produces, so its row comes last after
  // sorting.
  EXPECT_EQ(results.back().check, kSshAuthCheck);
  const Tally t = tally(results);
  // Only the refused, timed-out and unreachable ports fail.
  EXPECT_EQ(t.failed, 3);
  // Every result is counted under exactly one outcome.
  EXPECT_EQ(t.passed + t.warned + t.failed + t.skipped, static_cast<int>(results.size()));
}

// A primary server that is this machine is reached by the runner without
// SSH: it is checked here, its port and login are not. What is found is
// reported as it is found, and all of it ends up in the result. A run
// cancelled before the hosts' turn probes nothing.
TEST(PreflightPorts, ThisMachineIsCheckedHereAndACancelledRunProbesNothing) {
  // here is the primary and is reported as this machine; there is the replica and is reached
  // through connect.
  Zone zone;
  zone.forward = {{"here.example.test", {"192.0.2.1"}}, {"there.example.test", {"192.0.2.2"}}};
  const Inventory inv = inventory(R"({"primary_host": "here.example.test", "replica_host": "there.example.test"})");
  std::vector<std::string> probed;
  // Plain counters suffice: with concurrency 1 a single worker calls connect, and found runs under
  // the run's lock.
  std::size_t reported = 0;
  PreflightHooks hooks{
      .resolver = zone.resolver(),
      .connect = [&](const std::string& address, int, std::chrono::milliseconds,
                     const platform::ConnectionCanceller&) -> Result<platform::TcpConnection> {
        probed.push_back(address);
        return fail(Error::wrap("connect", platform::kConnectionRefused));
      },
      .isThisMachine = [](const std::string& host) { return host == "here.example.test"; },
      .local = [](const HostTarget& target, const PreflightOptions&) {
        return CheckResults{{kSudoCheck, target.host, Outcome::kPass, "running as root"}};
      },
      .found = [&](const CheckResults& found) { reported += found.size(); }};
  PreflightOptions options;
  options.concurrency = 1;
  const CheckResults results = runPreflight(inv, options, hooks);
  // Only the replica's address is probed; the primary is never connected to.
  EXPECT_EQ(probed, std::vector<std::string>{"192.0.2.2"});
  // Every row in the result was also passed to found exactly once.
  EXPECT_EQ(reported, results.size());
  for (const char* check : {kSshPortCheck, kSshAuthCheck}) {
    const CheckResult* r = find(results, check, "here.example.test");
    ASSERT_NE(r, nullptr) << check;
    EXPECT_EQ(r->outcome, Outcome::kSkipped);
    EXPECT_EQ(r->reason, "this machine: the runner reaches it through its local transport, not SSH");
  }
  ASSERT_NE(find(results, kSudoCheck, "here.example.test"), nullptr);
  EXPECT_EQ(find(results, kSshPortCheck, "there.example.test")->outcome, Outcome::kFail);

  probed.clear();
  // The same hooks, now with the canceller set before the run starts.
  hooks.cancel.cancel();
  const CheckResults cancelled = runPreflight(inv, options, hooks);
  EXPECT_TRUE(probed.empty());
  // Both hosts, this machine included, get the cancelled skip, because cancellation is tested
  // before the this-machine branch.
  for (const char* host : {"here.example.test", "there.example.test"}) {
    const CheckResult* r = find(cancelled, kSshPortCheck, host);
    ASSERT_NE(r, nullptr) << host;
    EXPECT_EQ(r->reason, "the checks were cancelled");
  }
}

TEST(PreflightIgnore, NamedFailuresBecomeWarningsAndUnknownNamesAreRefused) {
  // A failure to be ignored, a failure not named, and a warning that must stay untouched.
  const CheckResults results = {{kSshPortCheck, "a", Outcome::kFail, "refused"},
                                {kClockCheck, "a", Outcome::kFail, "ahead"},
                                {kDnsReverseCheck, "a", Outcome::kWarn, "elsewhere"}};
  // The empty piece between the commas is skipped; Sudo is a known check but matches no row here.
  auto names = parseIgnoreList("SshPort,,Sudo");
  ASSERT_TRUE(names.has_value());
  const CheckResults after = ignoreFailures(results, *names);
  EXPECT_EQ(after[0].outcome, Outcome::kWarn);
  EXPECT_EQ(after[0].reason, "refused (failure ignored)");
  // Clock was not named, so its failure stands.
  EXPECT_EQ(after[1].outcome, Outcome::kFail);
  EXPECT_EQ(after[2].reason, "elsewhere");

  auto all = parseIgnoreList("all");
  ASSERT_TRUE(all.has_value());
  // "all" names every check, so every failure becomes a warning.
  EXPECT_EQ(tally(ignoreFailures(results, *all)).failed, 0);
  EXPECT_TRUE(parseIgnoreList("")->empty());

  // Names are case-sensitive, so the second one is unknown and the whole list is refused.
  auto unknown = parseIgnoreList("SshPort,sshport");
  ASSERT_FALSE(unknown.has_value());
  // The message names the bad entry and lists the checks in kCheckOrder's order; only its first 60
  // characters are compared.
  EXPECT_EQ(unknown.error().message().substr(0, 60), "unknown preflight check \"sshport\" (the checks: HostNames, Dn");
}

}  // namespace
}  // namespace otx::preflight
