/*
 * Checks a primary server that is this machine by running the remote checks' commands locally.
 * runHere serves as the RemoteRun: it starts /bin/sh -c, reads only standard output under one
 * deadline, and returns that output with the exit status. checkLocally runs its own Sudo check,
 * then Platform, Resources and Clock, in that order.
 */
#include "preflight/local_checks.h"

#include <array>

#include "platform/process.h"

namespace otx::preflight {

Result<RemoteOutput> runHere(const std::string& command, const std::string& input, std::chrono::milliseconds timeout) {
  // Refused before anything starts, and the message leaves the input out.
  if (!input.empty()) return fail(Error("this check gives no input to commands on this machine"));
  platform::Process child({.program = "/bin/sh", .args = {"-c", command}, .workdir = {}});
  auto out = child.stdoutPipe();
  if (!out) return fail(out.error());
  child.setStderr(platform::OutputMode::kDiscard);
  if (auto started = child.start(); !started) return fail(started.error());
  RemoteOutput result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::array<char, 4096> buffer{};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // No time left, or a read that returns no count, is taken as the deadline passing. The child
    // is then killed and waited for before the call fails.
    auto got = left.count() > 0 ? out->readFor(buffer, left) : Result<std::optional<std::size_t>>(std::nullopt);
    if (!got || !*got) {
      (void)child.kill();
      (void)child.wait();
      if (!got) return fail(got.error());
      return fail(Error("\"" + command + "\" did not end within " + std::to_string(timeout.count()) + " ms"));
    }
    if (**got == 0) break;
    // Reading goes on past 64 KiB so the pipe keeps draining, but appending stops. A chunk that
    // starts below the cap is kept whole, so the output can reach 64 KiB plus 4095 bytes.
    if (result.output.size() < 64 * 1024) result.output.append(buffer.data(), **got);
  }
  auto status = child.wait();
  if (!status) return fail(status.error());
  result.exitStatus = *status;
  return result;
}

CheckResults checkLocally(const HostTarget& target, const PreflightOptions& options) {
  const std::string& host = target.host;
  const RemoteRun run = [&](const std::string& command, const std::string& input) {
    return runHere(command, input, options.commandTimeout);
  };
  CheckResults out;
  auto uid = run("id -u", {});
  auto name = run("id -un", {});
  const std::string user = name && name->exitStatus == 0 && !name->output.empty()
                               ? name->output.substr(0, name->output.find('\n'))
                               : "this account";
  if (uid && uid->exitStatus == 0 && uid->output.starts_with("0\n")) {
    out.push_back({kSudoCheck, host, Outcome::kPass, "running as root on this machine: no sudo needed"});
  } else {
    auto plain = run("sudo -n true", {});
    if (plain && plain->exitStatus == 0) {
      out.push_back({kSudoCheck, host, Outcome::kPass, user + " may use sudo without a password on this machine"});
    } else if (options.access.sudoPassword.empty()) {
      out.push_back({kSudoCheck, host, Outcome::kFail,
                     user + " cannot use sudo without a password on this machine, and no sudo password was given"});
    } else {
      out.push_back({kSudoCheck, host, Outcome::kWarn,
                     user + " needs a password for sudo on this machine; the sudo password given was not tried"});
    }
  }
  out.push_back(checkPlatform(host, run, options.requirements));
  out.push_back(checkResources(host, target.minimum, run, options.requirements));
  out.push_back(checkClock(host, run, options.requirements));
  return out;
}

}  // namespace otx::preflight
