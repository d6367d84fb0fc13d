/*
 * Builds pseudo-terminal launch options for the probe. probePath takes OTX_BINARY_DIR, or else
 * works from the running test's own path. The builders either run the probe directly with
 * arguments, or run a shell script that reaches it through $PROBE.
 */
#include "support/probe_launch.h"

#include <cstdlib>
#include <filesystem>

namespace otx::testing {

std::string probePath() {
  if (const char* dir = std::getenv("OTX_BINARY_DIR")) return std::string(dir) + "/tests/tea_probe";
  // Run by hand: the probe sits beside the test binary's folder.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tests/tea_probe")
      .string();
}

PtyDriver::Options probeOptions(std::vector<std::string> args, int cols, int rows) {
  PtyDriver::Options o;
  o.argv = {probePath()};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.cols = cols;
  o.rows = rows;
  return o;
}

PtyDriver::Options probeScript(std::string script, int cols, int rows) {
  PtyDriver::Options o;
  o.argv = {"/bin/sh", "-c", std::move(script)};
  o.env = {{"PROBE", probePath()}};
  o.cols = cols;
  o.rows = rows;
  return o;
}

}  // namespace otx::testing
