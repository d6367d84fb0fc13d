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

CheckResults checkOverSsh(const std::string& host, const std::string& address, const RoleMinimum& minimum,
                          const PreflightOptions& options);

}  // namespace otx::preflight
