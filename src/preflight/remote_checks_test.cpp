/*
 * Tests the remote checks against a scripted host. Each test fills FakeHost's table with the
 * output that a command prefix should produce, hands its run() to one check, and compares the
 * check's outcome and reason word for word. The sudo test also reads back what was sent, to show
 * which commands ran and what went on standard input.
 */
#include "preflight/remote_checks.h"

#include <gtest/gtest.h>

#include <map>

namespace otx::preflight {
namespace {

// A host that answers each command from a table, and notes what it was sent.
struct FakeHost {
  std::map<std::string, RemoteOutput> answers;
  std::vector<std::pair<std::string, std::string>> sent;

  // The lambda captures this, so the FakeHost must outlive every call of the returned RemoteRun;
  // each test keeps it on the stack for the whole check. Because answers is a std::map, prefixes
  // are tried in sorted order and the first one the command starts with wins. A command that
  // matches no prefix fails the way a closed connection would.
  RemoteRun run() {
    return [this](const std::string& command, const std::string& input) -> Result<RemoteOutput> {
      sent.emplace_back(command, input);
      for (const auto& [prefix, answer] : answers) {
        if (command.starts_with(prefix)) return answer;
      }
      return fail(Error("the connection was closed"));
    };
  }
};

TEST(RemoteChecks, PlatformNamesWhatItFoundAgainstTheSupportedList) {
  const struct {
    const char* osRelease;
    const char* arch;
    Outcome outcome;
    const char* reason;
  } cases[] = {
      {"NAME=\"Ubuntu\"\nID=ubuntu\nVERSION_ID=\"22.04\"\n", "x86_64", Outcome::kPass, "ubuntu 22.04 on x86_64"},
      {"ID=\"rhel\"\nVERSION_ID=\"9.4\"\n", "aarch64", Outcome::kPass, "rhel 9.4 on aarch64"},
      {"ID=ubuntu\nVERSION_ID=\"22.10\"\n", "x86_64", Outcome::kFail,
       "ubuntu 22.10 on x86_64 is not supported (system not in the supported list)"},
      {"ID=debian\nVERSION_ID=\"12\"\n", "armv7l", Outcome::kFail,
       "debian 12 on armv7l is not supported (architecture not in the supported list)"},
      {"", "x86_64", Outcome::kFail, "an unknown system on x86_64 is not supported (system not in the supported list)"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    // The architecture is appended after an "OTX-ARCH=" line, so both reads come back as one
    // answer. The key only has to be a prefix of the command that checkPlatform sends. An empty
    // os-release is reported as "an unknown system".
    host.answers["cat /etc/os-release"] = {0, std::string(c.osRelease) + "\nOTX-ARCH=" + c.arch + "\n"};
    const CheckResult r = checkPlatform("qx1", host.run(), {});
    EXPECT_EQ(r.outcome, c.outcome) << c.reason;
    EXPECT_EQ(r.reason, c.reason);
  }
}

TEST(RemoteChecks, ResourcesAreHeldToTheRolesMinimum) {
  const Requirements req;
  const std::string df = "Filesystem 1024-blocks Used Available Capacity Mounted on\n";
  // Memory is given in KiB and rounded down to whole GiB: 16318412 KiB is 15.56 GiB and shows as
  // 15, and 4000000 KiB is 3.8 GiB and shows as 3 against 8. The df lines count free space in
  // 1024-byte blocks, so 10485760 blocks on /var is 10 GiB against the primary's 40, and only that
  // short path is named.
  const struct {
    std::string answer;
    Outcome outcome;
    std::string reason;
  } cases[] = {
      {"8\n16318412\n" + df + "/dev/sda1 104857600 1 83886080 1% /\n/dev/sda1 104857600 1 83886080 1% /\n",
       Outcome::kPass, "8 cores, 15 GiB of memory"},
      {"2\n4000000\n" + df + "/dev/sda1 104857600 1 83886080 1% /\n/dev/sdb1 104857600 1 10485760 90% /var\n",
       Outcome::kFail,
       "short of what its role needs: 2 cores of 4, 3 GiB of memory of 8, 10 GiB free on /var of 40"},
      {"garbage\n", Outcome::kFail, "the host's cores and memory could not be read"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.answers["nproc"] = {0, c.answer};
    // 2000 managed nodes is below the large threshold, so the primary's own minimum of 4 cores, 8
    // GiB and 40 GiB applies.
    const CheckResult r = checkResources("qx1", minimumFor(Role::kPrimary, 2000, req), host.run(), req);
    EXPECT_EQ(r.outcome, c.outcome) << c.reason;
    EXPECT_EQ(r.reason, c.reason);
  }
  // Past 19,999 nodes a primary takes largePrimary's 8 cores, while a compiler keeps its 2 at any
  // size. At 1999 nodes a PostgreSQL replica stays below the large database's 16 GiB.
  EXPECT_EQ(minimumFor(Role::kPrimary, 20000, req).cores, 8);
  EXPECT_EQ(minimumFor(Role::kCompiler, 20000, req).cores, 2);
  EXPECT_EQ(minimumFor(Role::kReplicaPostgresql, 1999, req).memoryGiB, 8);
}

TEST(RemoteChecks, ClockSkewIsToldWithItsDirection) {
  // The injected now always returns this fixed instant, so the skew is simply the remote date
  // minus 1,800,000,000. For example, 1,799,999,400 is 600 s behind, which is past the 60 s
  // default.
  const auto local = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  const struct {
    long long remote;
    Outcome outcome;
    const char* reason;
  } cases[] = {
      {1'800'000'005, Outcome::kPass, "within 5 s of this workstation"},
      {1'799'999'400, Outcome::kFail, "the clock is 600 s behind this workstation's (at most 60 s)"},
      {1'800'003'600, Outcome::kFail, "the clock is 3600 s ahead of this workstation's (at most 60 s)"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.answers["date"] = {0, std::to_string(c.remote) + "\n"};
    const CheckResult r = checkClock("qx1", host.run(), {}, [&] { return local; });
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.reason, c.reason);
  }
}

TEST(RemoteChecks, SudoIsTriedWithoutThenWithThePasswordOnStandardInputOnly) {
  {
    FakeHost host;
    // A root login passes without running any command on the host.
    EXPECT_EQ(checkSudo("qx1", "root", "", host.run()).outcome, Outcome::kPass);
    EXPECT_TRUE(host.sent.empty());
  }
  {
    FakeHost host;
    // An exit status of 1 from the non-interactive try, with no password to fall back on, fails
    // without a second attempt.
    host.answers["sudo -n"] = {1, ""};
    const CheckResult r = checkSudo("qx1", "admin", "", host.run());
    EXPECT_EQ(r.outcome, Outcome::kFail);
    EXPECT_EQ(r.reason, "admin cannot use sudo without a password, and no sudo password was given");
  }
  {
    FakeHost host;
    host.answers["sudo -n"] = {1, ""};
    // The password may travel only on standard input, ended by a newline; the loop below checks
    // that no command line carries any part of it.
    host.answers["sudo -S"] = {0, ""};
    const CheckResult r = checkSudo("qx1", "admin", "S3cret-pw", host.run());
    EXPECT_EQ(r.outcome, Outcome::kPass) << r.reason;
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].second, "S3cret-pw\n");
    for (const auto& [command, input] : host.sent) EXPECT_EQ(command.find("S3cret"), std::string::npos) << command;
  }
  {
    FakeHost host;  // no sudo on the host: the shell cannot find it
    // Status 127 is the shell's "command not found". The check stops at the first command, so the
    // password is never sent.
    host.answers["sudo -n"] = {127, ""};
    const CheckResult r = checkSudo("qx1", "admin", "S3cret-pw", host.run());
    EXPECT_EQ(r.reason, "sudo is not installed, so admin cannot act as root");
    EXPECT_EQ(host.sent.size(), 1u);  // and the password is not sent
  }
  {
    FakeHost host;  // the connection is gone
    // With an empty table the first command fails, and its error text is carried into the reason
    // after "could not be asked".
    const CheckResult r = checkSudo("qx1", "admin", "", host.run());
    EXPECT_EQ(r.outcome, Outcome::kFail);
    EXPECT_EQ(r.reason, "the host could not be asked: the connection was closed");
  }
}

}  // namespace
}  // namespace otx::preflight
