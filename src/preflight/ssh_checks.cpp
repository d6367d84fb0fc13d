/*
 * Runs the SSH-level checks for one host over an already open connection. It starts a session,
 * records the host key, logs in the way the runner will, then runs Sudo, Platform, Resources and
 * Clock through one command runner. When no session starts, no credentials are given or the login
 * fails, the result is SshAuth followed by each later check skipped with a short reason. Either
 * way the caller gets five results.
 */
#include "preflight/ssh_checks.h"

#include "platform/env.h"
#include "preflight/ssh_session.h"

namespace otx::preflight {
namespace {

// The order of the skipped entries matches the order the checks run in after a login.
constexpr const char* kLaterChecks[] = {kSudoCheck, kPlatformCheck, kResourcesCheck, kClockCheck};

CheckResults withLaterSkipped(CheckResult auth, const std::string& why) {
  CheckResults out{std::move(auth)};
  // The host is read from out.front() because `auth` has been moved into out.
  for (const char* check : kLaterChecks) out.push_back({check, out.front().host, Outcome::kSkipped, why});
  return out;
}

// The user the runner logs in as: the one given, else this workstation's own
// (as SSH clients do).
std::string loginUser(const SshAccess& access) {
  if (!access.user.empty()) return access.user;
  if (auto user = platform::getEnv("USER"); user && !user->empty()) return *user;
  if (auto user = platform::getEnv("USERNAME"); user && !user->empty()) return *user;
  // Falls back to this value only when neither the given user nor a non-empty USER or USERNAME
  // exists.
  return "root";
}

}  // namespace

CheckResults checkOverSsh(const HostTarget& target, const PreflightOptions& options,
                          platform::TcpConnection connection) {
  const std::string& host = target.host;
  const SshAccess& access = options.access;
  const std::string user = loginUser(access);
  auto session = SshSession::start(
      {.host = target.address, .port = access.port, .user = user, .timeout = options.connectTimeout},
      std::move(connection), target.canceller);
  if (!session) {
    return withLaterSkipped({kSshAuthCheck, host, Outcome::kFail, "no SSH session: " + session.error().message()},
                            "no SSH session");
  }
  // Read once here so that every later SshAuth outcome, warning and failure included, carries the
  // key type and fingerprint.
  const std::string key = session->hostKeyType() + " " + session->hostKeyFingerprint();
  const std::string hostKey = "host key " + key;
  if (access.password.empty() && access.privateKeyPath.empty()) {
    return withLaterSkipped({kSshAuthCheck, host, Outcome::kWarn,
                             "no password or private key was given (-b password=... or -b private-key=...): the run "
                             "logs in as " + user + " with the SSH agent or default keys of this workstation, which "
                             "these checks do not try; " + hostKey,
                             key},
                            "no login tried");
  }
  // As the runner's arguments are made: the password, else the key.
  const Status login = !access.password.empty() ? session->authenticateWithPassword(access.password)
                                                : session->authenticateWithKey(access.privateKeyPath);
  if (!login) {
    return withLaterSkipped({kSshAuthCheck, host, Outcome::kFail, login.error().message() + "; " + hostKey, key},
                            "no login");
  }
  CheckResults out{{kSshAuthCheck, host, Outcome::kPass, "logged in as " + user + "; " + hostKey, key}};
  // Each command keeps at most 64 KiB of standard output, and its standard error is not passed on
  // to the checks.
  const RemoteRun single = [&](const std::string& command, const std::string& input) -> Result<RemoteOutput> {
    auto ran = session->run(command, options.commandTimeout, 64 * 1024, input);
    if (!ran) return fail(ran.error());
    return RemoteOutput{ran->exitStatus, ran->output};
  };
  // Sudo, Platform and Resources read in one command; the clock is read on
  // its own, so that its time is known to within that command's.
  const RemoteRun run = batchedRun(batchableCommands(options.requirements), single);
  out.push_back(checkSudo(host, user, access.sudoPassword, run));
  out.push_back(checkPlatform(host, run, options.requirements));
  out.push_back(checkResources(host, target.minimum, run, options.requirements));
  out.push_back(checkClock(host, run, options.requirements));
  return out;
}

}  // namespace otx::preflight
