#pragma once
// The task runner's installation layer: what the runner's package is called on
// this platform, how its presence is detected, and the command lines that
// install it. The command lines are argument vectors run without a shell.
//
// Two sequences exist. The command line's sequence is run by `otx` before a
// non-interactive command; the wizard's sequence is run by its installation
// task, which reports each command's output to the wizard's screens.

#include <string>
#include <vector>

namespace otx::platform {

// Compile-time defaults of the installation settings on this platform.
struct RunnerInstallDefaults {
  std::string packageName;     // file name of the installer package
  std::string downloadUrl;     // where the package is downloaded from
  std::string docsUrl;         // the runner's installation documentation page
  std::string keyring;         // OpenPGP keyring of the maker (Linux)
  std::string signer;          // expected signer of the installer (Windows)
  std::string installPrefix;   // folder the runner is installed into (Linux)
  std::string binDir;          // folder on PATH that receives the `sarvik` link (Linux)
};

RunnerInstallDefaults runnerInstallDefaults();

// The command whose presence tells that the runner is installed and usable
// from the command line.
std::string runnerDetectionCommand();

// True when the publisher check reads a detached signature fetched beside
// the package ("<package>.sig"); false when the package carries its own.
bool runnerUsesDetachedSignature();

// Where the package sits and where it goes.
struct InstallLayout {
  std::string package;        // path of the verified package
  std::string installPrefix;
  std::string binDir;
};

// One installation command line.
struct InstallCommand {
  std::string program;
  std::vector<std::string> args;
  // Logged at warning level, followed by the reason, when the command line
  // fails on the command-line path ("Error installing sarvik: ").
  std::string warning;
};

// The four command lines of the command-line path, in order.
std::vector<InstallCommand> commandLineInstallCommands(const InstallLayout& layout);

// The four command lines of the wizard's installation task, in order.
std::vector<InstallCommand> wizardInstallCommands(const InstallLayout& layout);

}  // namespace otx::platform
