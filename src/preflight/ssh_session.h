#pragma once
// One SSH connection to a host, as the preflight checks use it: connect and
// read the host key, log in with a key or a password, run short commands.
//
//   auto session = SshSession::connect({.host = "10.0.0.5", .user = "admin"});
//   if (!session) return fail(session.error());     // refused, timed out, ...
//   report(session->hostKeyFingerprint());           // "SHA256:..."
//   if (auto in = session->authenticateWithKey("/home/me/.ssh/id_ed25519"); !in) ...
//   auto arch = session->run("uname -m", std::chrono::seconds(10));
//
// The host key is recorded, never checked: the checks report its fingerprint
// for the operator to compare, and no known-hosts file is read or written
// (libssh's own and the system's known-hosts files and ssh_config are all
// left alone).
//
// Errors are worded for the operator and never contain a password, a
// passphrase or a key. Failures to reach the host wrap the identities of
// platform/tcp_connection.h: isError(err, platform::kConnectionRefused),
// platform::kTimedOut (no answer to the connect or to the SSH handshake),
// platform::kUnreachable and platform::kCancelled (from cancel(), in any call).
//
// Every call but cancel() is made from one thread at a time. Calls block, each
// for at most its own timeout (connect, the handshake and each login step:
// SshTarget::timeout; run: its argument).

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/tcp_connection.h"

namespace otx::preflight {

struct SshTarget {
  std::string host;  // a name or a numeric address
  int port = 22;
  std::string user;  // the account to log in as
  std::chrono::milliseconds timeout{10000};
};

struct CommandOutput {
  int exitStatus = 0;
  std::string output;       // standard output, at most maxOutputBytes of it
  std::string errorOutput;  // standard error, at most maxOutputBytes of it
  bool truncated = false;   // a stream wrote more than maxOutputBytes
};

class SshSession {
 public:
  // Opens the TCP connection and completes the SSH handshake, recording the
  // server's host key. `canceller` lets another thread end a connect that is
  // still waiting; the session keeps it, so cancel() and the canceller are one.
  static Result<SshSession> connect(const SshTarget& target, platform::ConnectionCanceller canceller = {});
  // The same over a connection already open to the target (made with
  // `canceller`): the handshake and the host key.
  static Result<SshSession> start(const SshTarget& target, platform::TcpConnection connection,
                                  platform::ConnectionCanceller canceller);

  // The host key's SHA-256 fingerprint as `ssh-keygen -l` prints it:
  // "SHA256:" and the unpadded base64 of the digest.
  std::string hostKeyFingerprint() const;
  // The host key's type as SSH names it: "ssh-ed25519", "ssh-rsa", ...
  std::string hostKeyType() const;

  // Logs in as the target's user with the private key in `privateKeyPath`
  // (OpenSSH or PEM format), decrypted with `passphrase` when it has one.
  Status authenticateWithKey(const std::string& privateKeyPath, const std::string& passphrase = {});
  // Logs in as the target's user with `password`.
  Status authenticateWithPassword(const std::string& password);

  // Runs `command` through the user's shell with `input` on its standard
  // input (then its end: a command that reads on ends), and returns its exit status and output once it has ended. Output
  // past `maxOutputBytes` per stream is read and dropped. A command ended by
  // a signal is a failure that names the signal. A command still running
  // after `timeout` is sent KILL and the call fails (kTimedOut); OpenSSH does
  // not deliver signals in root's sessions, where the command runs on until
  // it ends by itself, as does a command whose run is cancelled.
  Result<CommandOutput> run(const std::string& command, std::chrono::milliseconds timeout,
                            std::size_t maxOutputBytes = 64 * 1024, const std::string& input = {});

  // Any thread: makes the call in progress (and every later one) return
  // promptly with platform::kCancelled. It may overlap any call but not the
  // session's move or destruction; a thread that may outlive the session
  // keeps the canceller given to connect() instead.
  void cancel() const;

  SshSession(SshSession&&) noexcept;
  SshSession& operator=(SshSession&&) noexcept;
  SshSession(const SshSession&) = delete;
  SshSession& operator=(const SshSession&) = delete;
  // Disconnects and frees the connection.
  ~SshSession();

  struct Impl;

 private:
  explicit SshSession(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace otx::preflight
