#pragma once
// What an SshSession holds, shared by the files that make it (connect, log
// in, run). It brings libssh's header.

#include <libssh/libssh.h>

#include <chrono>
#include <string>

#include "preflight/ssh_api.h"
#include "preflight/ssh_session.h"

namespace otx::preflight {

using SshClock = std::chrono::steady_clock;

struct SshSession::Impl {
  Impl(const SshApi& api, SshTarget target, platform::ConnectionCanceller canceller)
      : api(api), target(std::move(target)), canceller(std::move(canceller)) {}
  // Frees the libssh session first: it uses the connection until then.
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // "host:port", with an IPv6 address in brackets.
  std::string where() const;

  // The error for a libssh call about `what` that failed after starting at
  // `started`: cancelled, no answer within `allowed`, or libssh's reason.
  Error failure(const std::string& what, SshClock::time_point started, std::chrono::milliseconds allowed) const;

  const SshApi& api;
  SshTarget target;
  platform::ConnectionCanceller canceller;
  platform::TcpConnection connection;
  ssh_session session = nullptr;
  bool handshakeDone = false;
  std::string fingerprint;
  std::string keyType;
};

// "host:port", with an IPv6 address in brackets.
std::string hostAndPort(const SshTarget& target);

// The error of every call on a session that was moved from.
Error sessionMovedAway();

// "2 s" for whole seconds, "1500 ms" otherwise.
std::string describeDuration(std::chrono::milliseconds duration);

}  // namespace otx::preflight
