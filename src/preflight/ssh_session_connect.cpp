/*
 * Builds a logged-out SshSession in two steps. connect() opens a TCP connection with
 * platform::connectTcp, within the target's timeout and under its canceller. start() hands that
 * socket to a new libssh session, sets its options, runs the SSH handshake and records the
 * server's host key fingerprint and type. Impl owns the libssh session, the connection and the
 * canceller, and its destructor ends the session. Impl::failure turns a failed libssh call into a
 * cancelled, timed-out or libssh-worded error, and run() builds on the same state.
 */
#include "preflight/ssh_session_impl.h"

#include <memory>
#include <utility>

namespace otx::preflight {

namespace {

// Where libssh looks for known hosts: nowhere. The host key is reported to
// the operator, never checked or stored here.
constexpr const char* kNoKnownHosts = "/dev/null";

// An empty Status means libssh took the value; otherwise the error names the option and adds
// libssh's last error text for this session.
Status setOption(const SshApi& api, ssh_session session, ssh_options_e option, const void* value, const char* name) {
  if (api.optionsSet(session, option, value) == SSH_OK) return {};
  return fail(Error(std::string("libssh refused the option ") + name + ": " + api.getError(session)));
}

Status configure(SshSession::Impl& s) {
  const SshApi& api = s.api;
  const int port = s.target.port;
  // libssh is given the socket connect() already opened, so it does not make a connection of its
  // own.
  const socket_t fd = static_cast<socket_t>(s.connection.handle());
  // libssh's timeout is whole seconds plus microseconds.
  const long seconds = static_cast<long>(s.target.timeout.count() / 1000);
  // Example: a 2500 ms timeout becomes 2 seconds plus 500000 microseconds; 1000 ms becomes 1
  // second and 0 microseconds.
  const long micros = static_cast<long>(s.target.timeout.count() % 1000) * 1000;
  const int silent = SSH_LOG_NOLOG;
  // Neither ~/.ssh/config nor /etc/ssh/ssh_config may change where or as whom
  // the checks log in.
  const bool processConfig = false;
  // All ten setOption calls run while the list is built, before the loop checks any of them, so
  // every option is attempted even after one is refused.
  for (const Status& set : {
           setOption(api, s.session, SSH_OPTIONS_HOST, s.target.host.c_str(), "host"),
           setOption(api, s.session, SSH_OPTIONS_PORT, &port, "port"),
           setOption(api, s.session, SSH_OPTIONS_USER, s.target.user.c_str(), "user"),
           setOption(api, s.session, SSH_OPTIONS_FD, &fd, "socket"),
           setOption(api, s.session, SSH_OPTIONS_TIMEOUT, &seconds, "timeout"),
           setOption(api, s.session, SSH_OPTIONS_TIMEOUT_USEC, &micros, "timeout"),
           setOption(api, s.session, SSH_OPTIONS_LOG_VERBOSITY, &silent, "log level"),
           setOption(api, s.session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig, "configuration files"),
           setOption(api, s.session, SSH_OPTIONS_KNOWNHOSTS, kNoKnownHosts, "known hosts"),
           setOption(api, s.session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, kNoKnownHosts, "global known hosts"),
       }) {
    // Returns the first refusal in list order, not the first one to happen.
    if (!set) return set;
  }
  return {};
}

// Reads the key libssh received during the handshake, so it only works after connect succeeded. It
// stores its SHA256 fingerprint text and type name in the Impl.
Status recordHostKey(SshSession::Impl& s) {
  const SshApi& api = s.api;
  ssh_key key = nullptr;
  if (api.getServerPublickey(s.session, &key) != SSH_OK) {
    return fail(Error("the SSH server at " + s.where() + " sent no host key: " + api.getError(s.session)));
  }
  // Frees the key on every return below, the failed hash included.
  const std::unique_ptr<ssh_key_struct, void (*)(ssh_key)> owned(key, api.keyFree);
  unsigned char* hash = nullptr;
  std::size_t length = 0;
  if (api.getPublickeyHash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) {
    return fail(Error("the host key of " + s.where() + " cannot be hashed"));
  }
  char* text = api.getFingerprintHash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
  // The raw hash is freed as soon as it is formatted, before the null check, so neither path leaks
  // it.
  api.cleanPubkeyHash(&hash);
  if (text == nullptr) return fail(Error("the host key of " + s.where() + " cannot be hashed"));
  s.fingerprint = text;
  // The text is copied into the std::string before libssh's buffer is freed.
  api.stringFreeChar(text);
  const char* type = api.keyTypeToChar(api.keyType(key));
  s.keyType = type != nullptr ? type : "unknown";
  return {};
}

}  // namespace

// Example: 2000 gives "2 s", 1500 gives "1500 ms", and 0 gives "0 s".
std::string describeDuration(std::chrono::milliseconds duration) {
  const auto ms = duration.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

Error sessionMovedAway() { return Error("the SSH session was moved away and holds no connection"); }

// A null session means start() stopped before libssh made one, so there is nothing to end.
SshSession::Impl::~Impl() {
  if (session == nullptr) return;
  // Says goodbye when the connection still works. After a cancel the socket
  // is shut down and a goodbye would only fail.
  if (handshakeDone && !canceller.cancelled()) api.disconnect(session);
  api.freeSession(session);
}

std::string hostAndPort(const SshTarget& target) {
  const std::string port = std::to_string(target.port);
  if (target.host.find(':') != std::string::npos) return "[" + target.host + "]:" + port;
  return target.host + ":" + port;
}

std::string SshSession::Impl::where() const { return hostAndPort(target); }

Error SshSession::Impl::failure(const std::string& what, SshClock::time_point started,
                                std::chrono::milliseconds allowed) const {
  // Cancellation is checked first, so a call cut short by cancel() is reported as cancelled even
  // if its time had also run out.
  if (canceller.cancelled()) return Error::wrap(what, platform::kCancelled);
  if (SshClock::now() - started >= allowed) {
    // Example: allowed 500 ms, and 600 ms have passed, so the error reads "... failed, no answer
    // within 500 ms" and is marked as timed out.
    return Error::wrap(what + " failed, no answer within " + describeDuration(allowed), platform::kTimedOut);
  }
  return Error(what + " failed: " + api.getError(session));
}

namespace {

Status checkTarget(const SshTarget& target) {
  // libssh reads "user@host" as a user name too.
  if (target.host.empty() || target.host.find('@') != std::string::npos) {
    return fail(Error("\"" + target.host + "\" is not a host name or address"));
  }
  if (target.user.empty()) return fail(Error("no user name to log in to " + target.host + " as"));
  return {};
}

}  // namespace

// The library and target checks come first, so a bad host or user name fails before anything is
// sent over the network.
Result<SshSession> SshSession::connect(const SshTarget& target, platform::ConnectionCanceller canceller) {
  if (auto api = sshApi(); !api) return fail(api.error());
  if (Status ok = checkTarget(target); !ok) return fail(ok.error());
  auto connection = platform::connectTcp(target.host, target.port, target.timeout, canceller);
  if (!connection) {
    std::string what = "cannot connect to " + hostAndPort(target);
    if (isError(connection.error(), platform::kTimedOut)) {
      what += ", no answer within " + describeDuration(target.timeout);
    }
    return failWrap(std::move(what), connection.error());
  }
  // The same canceller that could end the TCP connect is moved on, so it also ends the handshake
  // and every later call on the session.
  return start(target, std::move(*connection), std::move(canceller));
}

Result<SshSession> SshSession::start(const SshTarget& target, platform::TcpConnection connection,
                                     platform::ConnectionCanceller canceller) {
  auto api = sshApi();
  if (!api) return fail(api.error());
  // Repeats connect()'s checks so start() holds them for a connection handed in directly.
  if (Status ok = checkTarget(target); !ok) return fail(ok.error());
  auto impl = std::make_unique<Impl>(**api, target, std::move(canceller));
  // Moved in before configure(), which reads the connection's handle for the socket option.
  impl->connection = std::move(connection);
  impl->session = (*api)->newSession();
  if (impl->session == nullptr) return fail(Error("libssh could not make a session"));
  if (Status set = configure(*impl); !set) return fail(set.error());
  // The clock starts after the options are set, so only the handshake is measured against
  // target.timeout in failure().
  const auto started = SshClock::now();
  if ((*api)->connect(impl->session) != SSH_OK) {
    return fail(impl->failure("the SSH handshake with " + impl->where(), started, target.timeout));
  }
  // Set only on success, so ~Impl says goodbye only on a session whose handshake finished.
  impl->handshakeDone = true;
  // If the key cannot be read, impl is destroyed here and, since the handshake finished, ~Impl
  // still disconnects cleanly.
  if (Status recorded = recordHostKey(*impl); !recorded) return fail(recorded.error());
  return SshSession(std::move(impl));
}

SshSession::SshSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The move operations and destructor are defaulted here, where Impl is a complete type, as
// std::unique_ptr needs to destroy it.
SshSession::SshSession(SshSession&&) noexcept = default;
SshSession& SshSession::operator=(SshSession&&) noexcept = default;
SshSession::~SshSession() = default;

// A session that was moved from has no impl_ and reports empty strings.
std::string SshSession::hostKeyFingerprint() const { return impl_ ? impl_->fingerprint : std::string(); }

std::string SshSession::hostKeyType() const { return impl_ ? impl_->keyType : std::string(); }

// Only flips the shared canceller. A call waiting on the connection sees it and returns
// kCancelled. The flag stays set, so every later run() fails as cancelled at its start.
void SshSession::cancel() const {
  if (impl_) impl_->canceller.cancel();
}

}  // namespace otx::preflight
