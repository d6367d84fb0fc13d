// The Windows installation layer: the runner's MSI package and its PowerShell
// module. Each command line opens PowerShell in its own minimised window
// through "cmd /c start /min" and returns at once.

#include "platform/install_steps.h"

#include <utility>

namespace otx::platform {
namespace {

// Prefixes a PowerShell argument list with cmd's "/c start /min", so PowerShell runs in a separate
// minimised window. The tail is taken by value and moved element by element:
// {"Install-Module","X"} becomes {"/c","start","/min","powershell","Install-Module","X"}.
std::vector<std::string> minimisedPowerShell(std::vector<std::string> tail) {
  std::vector<std::string> args{"/c", "start", "/min", "powershell"};
  for (auto& a : tail) args.push_back(std::move(a));
  return args;
}

}  // namespace

// Only packageName, downloadUrl, docsUrl and signer are set; keyring, installPrefix and binDir
// stay empty.
RunnerInstallDefaults runnerInstallDefaults() {
  return {
      .packageName = "tolvane-sarvik-x64-latest.msi",
      .downloadUrl = "https://downloads.tolvane.com/windows/tolvane-tools/tolvane-sarvik-x64-latest.msi",
      .docsUrl = "https://docs.tolvane.com/sarvik/latest/installing-sarvik.html",
      .keyring = "",
      .signer = "Tolvane, Inc.",
      .installPrefix = "",
      .binDir = "",
  };
}

// On Windows presence is judged by a PowerShell command name rather than an executable file.
std::string runnerDetectionCommand() { return "Invoke-SarvikPlan"; }

// Pairs with the signer default above: the package's own signature is what the publisher check
// reads.
bool runnerUsesDetachedSignature() { return false; }

// The order is MSI install, NuGet provider, module, execution policy. Every argument after
// "powershell" is passed separately, with no -command switch.
std::vector<InstallCommand> commandLineInstallCommands(const InstallLayout& layout) {
  return {
      {"cmd", minimisedPowerShell({"Msiexec", "/i", layout.package, "/qb!"}), "Error installing sarvik: "},
      {"cmd",
       minimisedPowerShell(
           {"Install-PackageProvider", "-Name", "NuGet", "-MinimumVersion", "2.8.5.201", "-Force"}),
       "Error installing NuGet: "},
      {"cmd", minimisedPowerShell({"Install-Module", "TolvaneSarvik", "-Force"}),
       "Error installing TolvaneSarvik module: "},
      {"cmd", minimisedPowerShell({"Set-ExecutionPolicy", "-ExecutionPolicy", "RemoteSigned", "-Force"}),
       "Error setting execution policy: "},
  };
}

// Same four steps as the command-line path, but NuGet comes before the MSI and each PowerShell
// list starts with -command. The module step passes its whole command as one argument.
std::vector<InstallCommand> wizardInstallCommands(const InstallLayout& layout) {
  return {
      {"cmd",
       minimisedPowerShell({"-command", "Install-PackageProvider", "-Name", "NuGet", "-MinimumVersion",
                            "2.8.5.201", "-Force"}),
       "Error installing NuGet: "},
      {"cmd", minimisedPowerShell({"-command", "Msiexec", "/i", layout.package, "/qb!"}),
       "Error installing sarvik: "},
      {"cmd", minimisedPowerShell({"-command", "Install-Module TolvaneSarvik -Force"}),
       "Error installing TolvaneSarvik module: "},
      {"cmd",
       minimisedPowerShell({"-command", "Set-ExecutionPolicy", "-ExecutionPolicy", "RemoteSigned", "-Force"}),
       "Error setting execution policy: "},
  };
}

}  // namespace otx::platform
