#pragma once
// The members of a plan's parameter document as the runner's plans read them,
// and of the runner's report on an installation. The wizard keeps its answers
// under the same names; records on disk rely on these texts, so they never
// change.

namespace otx::runner {

// The parameter document.
inline constexpr const char* kDownloadModeKey = "download_mode";
inline constexpr const char* kVersionKey = "version";
inline constexpr const char* kPrimaryHostKey = "primary_host";
inline constexpr const char* kReplicaHostKey = "replica_host";
inline constexpr const char* kPrimaryPostgresqlHostKey = "primary_postgresql_host";
inline constexpr const char* kReplicaPostgresqlHostKey = "replica_postgresql_host";
inline constexpr const char* kDnsAltNamesKey = "dns_alt_names";
inline constexpr const char* kConsolePasswordKey = "console_password";
inline constexpr const char* kCompilerHostsKey = "compiler_hosts";
inline constexpr const char* kManagedNodeCountKey = "managed_node_count";
inline constexpr const char* kDisasterRecoveryEnabledKey = "disaster_recovery_enabled";

// The report on an installation, beside the hosts above.
inline constexpr const char* kQxVersionKey = "qx_version";
inline constexpr const char* kCompilersKey = "compilers";
inline constexpr const char* kConvertRequiredKey = "convert_required";

}  // namespace otx::runner
