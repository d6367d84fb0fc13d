#pragma once
// The checks made over SSH on one host whose port answered: the login the
// run will use (SshAuth, with the host key's fingerprint for the operator to
// compare: the runner itself does not check host keys), then over that login
// Sudo, Platform, Resources and Clock. Without a login the others are
// skipped with the reason.

#include <string>

#include "preflight/check.h"
#include "preflight/preflight_run.h"
#include "preflight/remote_checks.h"

namespace otx::preflight {

// The login is the one the runner makes: with the password when one is
// given, else with the private key. With neither the runner logs in as its
// own SSH client would (an agent, the user's default keys), which is not
// tried here: SshAuth is a warning that says so (with the host key).
//
// `connection` is open to the target's address (made with its canceller);
// the login is made over it.
CheckResults checkOverSsh(const HostTarget& target, const PreflightOptions& options,
                          platform::TcpConnection connection);

}  // namespace otx::preflight
