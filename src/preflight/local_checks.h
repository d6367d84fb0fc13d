#pragma once
// The checks of a primary server that is this machine. The runner reaches
// such a host through its local transport, so it is not logged in to: what
// the host reports is read here, with the same commands the checks run over
// SSH (Platform, Resources, Clock), and Sudo asks whether this account may act
// as root.

#include "preflight/check.h"
#include "preflight/preflight_run.h"
#include "preflight/remote_checks.h"

namespace otx::preflight {

CheckResults checkLocally(const HostTarget& target, const PreflightOptions& options);

// Runs `command` with /bin/sh on this machine, its output read for at most
// `timeout` (then the command is ended and the call fails). Nothing is given
// on its standard input: a command that needs input fails.
Result<RemoteOutput> runHere(const std::string& command, const std::string& input, std::chrono::milliseconds timeout);

}  // namespace otx::preflight
