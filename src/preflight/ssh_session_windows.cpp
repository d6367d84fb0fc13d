/*
 * Supplies every SshSession call on Windows. connect() passes on sshApi()'s error, or falls back
 * to a fixed refusal if sshApi() succeeds. The other calls return that refusal or empty values,
 * because Impl holds nothing.
 */
#include "preflight/ssh_api.h"
#include "preflight/ssh_session.h"

namespace otx::preflight {

// sshApi() fails on Windows, so no session is ever made here; the calls below
// exist for the program to link.
struct SshSession::Impl {};

namespace {

Error noSession() { return Error("SSH checks are not part of this Windows build yet"); }

}  // namespace

Result<SshSession> SshSession::connect(const SshTarget&, platform::ConnectionCanceller) {
  auto api = sshApi();
  // sshApi()'s own error comes first, since it says why; noSession() is only returned if sshApi()
  // succeeds.
  if (!api) return fail(api.error());
  return fail(noSession());
}

SshSession::SshSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SshSession::SshSession(SshSession&&) noexcept = default;
SshSession& SshSession::operator=(SshSession&&) noexcept = default;
SshSession::~SshSession() = default;

std::string SshSession::hostKeyFingerprint() const { return {}; }
std::string SshSession::hostKeyType() const { return {}; }
Status SshSession::authenticateWithKey(const std::string&, const std::string&) { return fail(noSession()); }
Status SshSession::authenticateWithPassword(const std::string&) { return fail(noSession()); }
Result<CommandOutput> SshSession::run(const std::string&, std::chrono::milliseconds, std::size_t,
                                      const std::string&) {
  return fail(noSession());
}
// No call can be waiting on a connection here, so there is nothing to cancel.
void SshSession::cancel() const {}

}  // namespace otx::preflight
