#pragma once
// What the checks hold the hosts to, and their time limits and concurrency:
// the documented defaults, each overridden by an environment variable (and so
// by ".env"). A value that cannot be read is refused with a warning naming
// the variable, and the default kept.
//
//   OTX_PREFLIGHT_PLATFORMS        "ID VERSION" of /etc/os-release, separated by commas
//   OTX_PREFLIGHT_ARCHITECTURES    what `uname -m` says, separated by commas
//   OTX_PREFLIGHT_INSTALL_PATHS    folders that need the free disk, separated by commas
//   OTX_PREFLIGHT_PRIMARY          cores,memory GiB,free disk GiB of a primary server
//   OTX_PREFLIGHT_REPLICA          ... of its replica
//   OTX_PREFLIGHT_DATABASE         ... of a database server (or its replica)
//   OTX_PREFLIGHT_COMPILER         ... of a compiler
//   OTX_PREFLIGHT_LARGE_PRIMARY    ... of a primary or replica past 19,999 managed nodes
//   OTX_PREFLIGHT_LARGE_DATABASE   ... of a database server past 19,999 managed nodes
//   OTX_PREFLIGHT_MAX_CLOCK_SKEW   seconds a host's clock may differ from this workstation's
//   OTX_PREFLIGHT_CONNECT_TIMEOUT  seconds a connection (and each login step) may take
//   OTX_PREFLIGHT_COMMAND_TIMEOUT  seconds each command a check runs may take
//   OTX_PREFLIGHT_CONCURRENCY      hosts checked at once

#include "preflight/preflight_run.h"

namespace otx::preflight {

// The options with the settings in effect; the SSH access is left empty.
PreflightOptions preflightSettings();

}  // namespace otx::preflight
