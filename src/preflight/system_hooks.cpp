/*
 * Builds the hooks a real preflight run uses: checks over SSH, the runner inventory's local-host
 * test, and checks made locally.
 */
#include "preflight/system_hooks.h"

#include "preflight/local_checks.h"
#include "preflight/ssh_checks.h"
#include "runner/inventory.h"

namespace otx::preflight {

PreflightHooks systemHooks() {
  PreflightHooks hooks;
  hooks.remote = checkOverSsh;
  hooks.isThisMachine = [](const std::string& host) { return runner::isLocal(host); };
  hooks.local = checkLocally;
  return hooks;
}

}  // namespace otx::preflight
