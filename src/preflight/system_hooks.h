#pragma once
// The hooks of a real preflight run: this workstation's resolver and port
// probes, the checks over SSH, and the checks made here of a primary server
// that is this machine.

#include "preflight/preflight_run.h"

namespace otx::preflight {

PreflightHooks systemHooks();

}  // namespace otx::preflight
