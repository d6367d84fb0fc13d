// The Linux installation layer. The package is a gzip-compressed tar archive
// holding `bin/sarvik` (and whatever the runner needs beside it). It is
// installed without a shell and without root rights:
//   1. make the install prefix and the bin folder   (mkdir -p)
//   2. unpack the package into the prefix           (tar -xzf ... -C prefix)
//   3. link <prefix>/bin/sarvik into the bin folder  (ln -sfn)
//   4. check that the linked runner answers          (<bin>/sarvik --version)
// GNU tar refuses member names with ".." and strips a leading "/", so the
// archive cannot write outside the prefix.

#include "platform/install_steps.h"

#include <filesystem>

#include "platform/env.h"

namespace otx::platform {
namespace {

std::string homeFolder() {
  auto home = getEnv("HOME");
  return home && !home->empty() ? *home : std::string(".");
}

std::vector<InstallCommand> linuxCommands(const InstallLayout& layout) {
  const std::filesystem::path prefix(layout.installPrefix);
  const std::filesystem::path bin(layout.binDir);
  const std::string runner = (prefix / "bin" / "sarvik").string();
  const std::string link = (bin / "sarvik").string();
  return {
      {"mkdir", {"-p", "--", layout.installPrefix, layout.binDir}, "Error creating install folders: "},
      {"tar",
       {"--no-same-owner", "--no-same-permissions", "-xzf", layout.package, "-C", layout.installPrefix},
       "Error installing sarvik: "},
      {"ln", {"-sfn", "--", runner, link}, "Error linking sarvik: "},
      {link, {"--version"}, "Error checking sarvik: "},
  };
}

}  // namespace

RunnerInstallDefaults runnerInstallDefaults() {
  const std::filesystem::path home(homeFolder());
  return {
      .packageName = "tolvane-sarvik-x64-latest.tar.gz",
      .downloadUrl = "https://downloads.tolvane.com/linux/tolvane-tools/tolvane-sarvik-x64-latest.tar.gz",
      .docsUrl = "https://docs.tolvane.com/sarvik/latest/installing-sarvik.html",
      .keyring = "/usr/share/keyrings/tolvane-archive-keyring.gpg",
      .signer = "",
      .installPrefix = (home / ".local" / "opt" / "tolvane-sarvik").string(),
      .binDir = (home / ".local" / "bin").string(),
  };
}

std::string runnerDetectionCommand() { return "sarvik"; }

bool runnerUsesDetachedSignature() { return true; }

std::vector<InstallCommand> commandLineInstallCommands(const InstallLayout& layout) {
  return linuxCommands(layout);
}

std::vector<InstallCommand> wizardInstallCommands(const InstallLayout& layout) {
  return linuxCommands(layout);
}

}  // namespace otx::platform
