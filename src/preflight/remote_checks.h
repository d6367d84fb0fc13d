#pragma once
// The checks made on a host once logged in: what it runs (Platform), whether
// the user may act as root (Sudo), whether it has the room its role needs
// (Resources) and whether its clock agrees with this workstation's (Clock).
// Each reads what the host reports with one short command and changes
// nothing there.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "preflight/check.h"
#include "preflight/inventory.h"

namespace otx::preflight {

struct RemoteOutput {
  int exitStatus = 0;
  std::string output;  // standard output
};
// Runs `command` with the host's shell, `input` on its standard input.
using RemoteRun = std::function<Result<RemoteOutput>(const std::string& command, const std::string& input)>;

// What a host must have for its role.
struct RoleMinimum {
  int cores = 0;
  int memoryGiB = 0;
  int diskGiB = 0;  // free, on each of the install paths
};

// What the hosts are held to. The defaults are the documented ones; an
// operator may set others (the settings file).
struct Requirements {
  // "ID VERSION_ID" of /etc/os-release, the version compared up to its
  // length ("rhel 9" takes 9.4).
  std::vector<std::string> platforms{"rhel 8", "rhel 9", "rocky 8", "rocky 9", "almalinux 8", "almalinux 9",
                                     "ubuntu 22.04", "ubuntu 24.04", "debian 12", "sles 15"};
  std::vector<std::string> architectures{"x86_64", "aarch64"};
  std::vector<std::string> installPaths{"/opt", "/var"};
  RoleMinimum primary{4, 8, 40};
  RoleMinimum replica{4, 8, 40};
  RoleMinimum database{2, 8, 40};
  RoleMinimum compiler{2, 4, 20};
  // More than 19,999 managed nodes: the primary and its database need this much.
  RoleMinimum largePrimary{8, 16, 80};
  RoleMinimum largeDatabase{4, 16, 80};
  std::chrono::seconds maxClockSkew{60};
};

// The reads of checkSudo (without a password), checkPlatform and
// checkResources, which batchedRun may make at once.
std::vector<std::string> batchableCommands(const Requirements& requirements);

// A RemoteRun that runs `commands` together, as one command, the first time
// any of them is asked for, and answers each of them from that run, with its
// own output and status; any other command, or one given input, runs on its
// own. Every command starts a shell on the host, which reads the user's
// start-up files: one shell instead of one for each read.
RemoteRun batchedRun(std::vector<std::string> commands, RemoteRun run);

RoleMinimum minimumFor(Role role, long long managedNodes, const Requirements& requirements);

CheckResult checkSudo(const std::string& host, const std::string& user, const std::string& sudoPassword,
                      const RemoteRun& run);
CheckResult checkPlatform(const std::string& host, const RemoteRun& run, const Requirements& requirements);
CheckResult checkResources(const std::string& host, const RoleMinimum& minimum, const RemoteRun& run,
                           const Requirements& requirements);
// `now` is this workstation's clock, read around the command.
CheckResult checkClock(const std::string& host, const RemoteRun& run, const Requirements& requirements,
                       const std::function<std::chrono::system_clock::time_point()>& now =
                           [] { return std::chrono::system_clock::now(); });

}  // namespace otx::preflight
