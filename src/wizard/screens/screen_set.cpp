/*
 * Builds the wizard's screens on request. entryScreens returns factories for the install-type
 * choice, the exit warning and the saved-session list, and stepScreens returns one function that
 * maps a screen id and a mode to a freshly constructed screen, or to nothing for ids it has no
 * screen for. Each call constructs a new model. Screens that start outside work are given the real
 * hooks for it. The summary gets a way to open the preflight checks only while
 * wizardPreflightEnabled() is true.
 */
#include "wizard/screens/screen_set.h"

#include "wizard/screens/entry/exit_warning.h"
#include "wizard/screens/entry/install_type.h"
#include "wizard/screens/entry/load_session.h"
#include "wizard/screens/sizing/compiler_calculation.h"
#include "wizard/screens/sizing/disaster_recovery.h"
#include "wizard/screens/sizing/managing_nodes.h"
#include "wizard/screens/sizing/sizing_compilers.h"
#include "wizard/screens/sizing/sizing_summary.h"
// Host and SSH access screens.
#include "wizard/screens/hosts/host_field_screen.h"
#include "wizard/screens/hosts/host_list_screen.h"
#include "wizard/screens/ssh/ssh_access_choice.h"
#include "wizard/screens/ssh/ssh_credentials.h"
#include "wizard/screens/ssh/ssh_user.h"
// Version, download mode and summary screens.
#include "wizard/screens/planning/download_mode.h"
#include "wizard/screens/planning/summary.h"
#include "wizard/screens/preflight/preflight_screen.h"
#include "wizard/screens/planning/version.h"
// The install run.
#include "wizard/screens/run/install_progress.h"
// SSH key file picker and runner installation screens.
#include "wizard/screens/ssh/ssh_key_file_picker.h"
#include "wizard/screens/runner_install/install_log.h"
#include "wizard/screens/runner_install/install_sarvik.h"
#include "wizard/screens/runner_install/install_sarvik_progress.h"
// Upgrade screens.
#include "wizard/screens/upgrade/confirm_convert.h"
#include "wizard/screens/upgrade/continue_upgrade.h"
#include "wizard/screens/upgrade/convert_progress.h"
#include "wizard/screens/upgrade/conversion_required.h"
#include "wizard/screens/upgrade/current_install.h"
#include "wizard/screens/upgrade/fetch_install_details.h"
#include "wizard/screens/upgrade/upgrade_primary_server.h"
#include "wizard/screens/upgrade/upgrade_progress.h"

namespace otx::wizard {

EntryScreens entryScreens(const SessionHooks& hooks) {
  // hooks is captured by value because the returned factories outlive the const reference this
  // function receives.
  auto sessionList = [hooks] { return tea::Model(LoadSession(hooks)); };
  // The choice screen is handed the session-list factory rather than a built list, and the
  // sessionList member is that same lambda, so both paths build the list the same way.
  return {.choice = [sessionList] { return tea::Model(InstallType(sessionList)); },
          .exitWarning = [] { return tea::Model(ExitWarning()); },
          .sessionList = sessionList};
}

// Steps join as their screens are written; the tables skip the others.
ScreenSource stepScreens() {
  // The lambda captures nothing and gets the mode on every call, so one id yields the install or
  // upgrade variant for screens that take a mode; screens built without it ignore the argument.
  return [](ScreenId id, Mode mode) -> std::optional<tea::Model> {
    switch (id) {
      // The sizing screens take no mode and need no hooks.
      case ScreenId::kManagingNodes: return tea::Model(ManagingNodes());
      case ScreenId::kDisasterRecovery: return tea::Model(DisasterRecovery());
      case ScreenId::kSizingCompilers: return tea::Model(SizingCompilers());
      case ScreenId::kCompilerCalculation: return tea::Model(CompilerCalculation());
      case ScreenId::kSizingSummary: return tea::Model(SizingSummary());
      // Host and SSH access screens.
      case ScreenId::kSshAccessChoice: return tea::Model(SshAccessChoice(mode));
      case ScreenId::kSshUser: return tea::Model(SshUser(mode));
      case ScreenId::kSshCredentials: return tea::Model(SshCredentials(mode));
      // The host screens come from free functions, not constructors.
      case ScreenId::kPrimaryServer: return tea::Model(primaryServerScreen());
      case ScreenId::kAltDns: return tea::Model(altDnsScreen());
      case ScreenId::kPrimaryReplica: return tea::Model(primaryReplicaScreen());
      case ScreenId::kDatabase: return tea::Model(databaseScreen());
      case ScreenId::kDatabaseReplica: return tea::Model(databaseReplicaScreen());
      case ScreenId::kCompilerHosts: return tea::Model(compilerHostsScreen());
      // Version, download mode and summary screens.
      case ScreenId::kVersion: return tea::Model(VersionScreen(mode));
      case ScreenId::kDownloadMode: return tea::Model(DownloadMode(mode));
      case ScreenId::kSummary: {
        // The flag is read on every call, not once when stepScreens is made. With it off, the
        // summary gets no preflight factory.
        if (!wizardPreflightEnabled()) return tea::Model(Summary(mode));
        // mode is captured by value; the PreflightScreen with the system checks is built only when
        // the summary calls this factory, not here.
        return tea::Model(Summary(mode, [mode] { return tea::Model(PreflightScreen(mode, systemPreflightChecks())); }));
      }
      // The install run.
      case ScreenId::kInstallProgress: return tea::Model(installProgressScreen());
      // SSH key file picker and runner installation screens.
      case ScreenId::kSshKeyFilePicker:
        // The picker starts from the default folder on every visit, not where a previous visit
        // left it.
        return tea::Model(SshKeyFilePicker(mode, SshKeyFilePicker::defaultStartFolder()));
      // Both runner screens get the real runner hooks; the progress screen is also given the
      // runner install log path to write to.
      case ScreenId::kInstallSarvik: return tea::Model(InstallSarvik(mode, RunnerHooks::real()));
      case ScreenId::kInstallSarvikProgress:
        return tea::Model(InstallSarvikProgress(mode, RunnerHooks::real(), runnerInstallLogPath()));
      // Upgrade screens.
      case ScreenId::kUpgradePrimaryServer: return tea::Model(upgradePrimaryServerScreen());
      // Discovery is given the real hooks, so building it is harmless, but its init starts real
      // work.
      case ScreenId::kFetchInstallDetails: return tea::Model(fetchInstallDetailsScreen(DiscoveryHooks::real()));
      case ScreenId::kConversionRequired: return tea::Model(ConversionRequired());
      case ScreenId::kConfirmConvert: return tea::Model(ConfirmConvert());
      case ScreenId::kConvertProgress: return tea::Model(convertProgressScreen(RunHooks::real()));
      case ScreenId::kCurrentInstall: return tea::Model(CurrentInstall());
      case ScreenId::kContinueUpgrade: return tea::Model(ContinueUpgrade());
      case ScreenId::kUpgradeProgress: return tea::Model(upgradeProgressScreen(RunHooks::real()));
      // Ids with no case give nullopt; the screen-key test skips such ids the same way.
      default: return std::nullopt;
    }
  };
}

}  // namespace otx::wizard
