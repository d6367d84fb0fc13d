#pragma once
// Starting tests/support/probe/tea_probe (a small program on the UI runtime)
// in a pseudo-terminal.

#include <string>
#include <vector>

#include "support/pty_driver.h"

namespace otx::testing {

// The probe binary's path.
std::string probePath();

// Options that run the probe with `args` in a terminal of cols x rows.
PtyDriver::Options probeOptions(std::vector<std::string> args, int cols = 100, int rows = 30);

// Options that run `script` with /bin/sh -c, with $PROBE naming the probe.
PtyDriver::Options probeScript(std::string script, int cols = 100, int rows = 30);

}  // namespace otx::testing
