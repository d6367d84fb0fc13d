#pragma once
// The wizard's data store: text keys to values of any kind. It is owned by
// the main model and reached by screens only through messages.
//
// Kinds written by the wizard: std::string, int, bool, Strings, StringMap.
// A record read back from disk brings double for every number, AnyList for
// lists and Values for objects; the session loader converts the few keys
// that need it. Readers test the kind and treat any other kind as missing.

#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/param_keys.h"

namespace otx::wizard {

using Values = std::map<std::string, std::any>;
using Strings = std::vector<std::string>;
using StringMap = std::map<std::string, std::string>;
using AnyList = std::vector<std::any>;

// Every key of the store, named once. The answers that become the plan's
// parameter document keep the document's own names.
using runner::kCompilerHostsKey;
using runner::kCompilersKey;
using runner::kConsolePasswordKey;
using runner::kConvertRequiredKey;
using runner::kDisasterRecoveryEnabledKey;
using runner::kDnsAltNamesKey;
using runner::kDownloadModeKey;
using runner::kManagedNodeCountKey;
using runner::kPrimaryHostKey;
using runner::kPrimaryPostgresqlHostKey;
using runner::kQxVersionKey;
using runner::kReplicaHostKey;
using runner::kReplicaPostgresqlHostKey;
using runner::kVersionKey;

// The engine's own.
inline constexpr const char* kConfigKey = "config";
inline constexpr const char* kToggledControlsKey = "toggled_controls_state";
inline constexpr const char* kTotalStepsKey = "totalSteps";
inline constexpr const char* kCurrentStepKey = "currentStep";
inline constexpr const char* kWorkflowKey = "workflow";
inline constexpr const char* kInstallTypeKey = "installType";
// Entries of "config".
inline constexpr const char* kConfigVersion = "otx_version";
inline constexpr const char* kConfigLogFile = "OTXLog";

// Sizing.
inline constexpr const char* kManagedNodesOptionKey = "managedNodesOption";
inline constexpr const char* kCompilerCalculationKey = "compilerCalculation";
inline constexpr const char* kCompilerCountKey = "p1_compiler_count";
inline constexpr const char* kSuggestedCompilerCountKey = "p1_suggested_compiler_count";

// SSH access.
inline constexpr const char* kSshCredentialsRequiredKey = "sshCredentialsRequired";
inline constexpr const char* kSshUserKey = "sshUser";
inline constexpr const char* kSshCredTypeKey = "sshCredType";
inline constexpr const char* kSshKeyPathKey = "sshKeyPath";
inline constexpr const char* kSshPasswordKey = "sshPassword";
inline constexpr const char* kSshPasswordEncryptedKey = "sshPassword_encrypted";
// The folder the key file picker shows.
inline constexpr const char* kKeyFolderKey = "currentPath";

// Upgrade: what discovery found and the version chosen.
inline constexpr const char* kCurrentVersionKey = "current_version";
inline constexpr const char* kInstallationDetailsKey = "installation_details";
inline constexpr const char* kUpgradeVersionKey = "upgrade_version";

// Typed reads: nullopt when the key is missing or holds another kind.
std::optional<std::string> readText(const Values& values, const std::string& key);
// Only an int; a number read back from disk (double) is not an integer here.
std::optional<int> readInt(const Values& values, const std::string& key);
// An int, or a finite double as it came back from disk.
std::optional<double> readNumber(const Values& values, const std::string& key);
std::optional<bool> readBool(const Values& values, const std::string& key);
std::optional<Strings> readStrings(const Values& values, const std::string& key);
std::optional<StringMap> readStringMap(const Values& values, const std::string& key);

// A node count stored as text ("1999"); missing or not an integer reads 0.
long long readCount(const Values& values, const std::string& key);

// The elements of `list` that are texts, in order (others dropped).
Strings textsOf(const AnyList& list);
// The members of `object` whose values are texts.
StringMap textMembersOf(const Values& object);

// The requested keys that exist, with copies of their values.
Values pick(const Values& values, const std::vector<std::string>& keys);

// What survives a reset: the key-help state and "config", when present.
Values clearedStore(const Values& values);

}  // namespace otx::wizard
