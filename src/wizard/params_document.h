#pragma once
// The parameters document: the JSON object of cluster parameters a wizard run
// hands to the cluster plans, and keeps under "data/" as the run's outcome
// record. Every run (install, conversion, upgrade, discovery) builds its map
// with the same filter over its own values, then uses one of two forms:
//   run form    compact JSON, keys in byte order, given to the runner;
//   saved form  tab-indented JSON, keys in byte order, written once.
// The install run's saved form holds the console password it set: the success
// screen sends the operator to that file for it, so the file is theirs alone
// (0600 in a 0700 folder).

#include <array>
#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "wizard/data_store.h"
#include "wizard/session_record.h"

namespace otx::wizard {

// `ParamKeys`: every key that may go into a parameters document, in order.
inline constexpr std::array<std::string_view, 11> kParamKeys = {
    kDownloadModeKey,          kVersionKey,     kReplicaHostKey,     kPrimaryPostgresqlHostKey,
    kReplicaPostgresqlHostKey, kPrimaryHostKey, kDnsAltNamesKey,     kConsolePasswordKey,
    kCompilerHostsKey,         kManagedNodeCountKey, kDisasterRecoveryEnabledKey};

// The entries of `values` under `keys` that hold a non-empty text, a boolean
// or a non-empty list of texts; anything else (absent, empty, another kind,
// a number read back from disk) is left out.
Values filterParams(const Values& values, std::span<const std::string_view> keys = kParamKeys);

// The run form of a filtered map. Error: the encoder's reason (a text that is
// not valid UTF-8), never the offending text itself.
Result<std::string> encodeParams(const Values& filtered);

// The run form; when encoding fails the reason goes to the program's log and
// the document is encoded with invalid bytes replaced instead.
std::string paramsRunForm(const Values& filtered);

// The install run's form: the run form without "managed_node_count" and
// "disaster_recovery_enabled".
std::string createParamsJson(Values filtered);

// Writes the saved form to `path` ("data/..." is created 0700, the file is
// 0600, written atomically) unless a non-empty file is already there
// (platform::kFileExists).
Status saveParamsFile(const Values& filtered, const std::string& path);

// Which run a parameters document belongs to; the word starts its file name.
enum class ParamsJob { kInstall, kConvert, kUpgrade };

// "install_20240501_093015.json": the job's word, the local start time.
std::string paramsFileName(ParamsJob job, std::chrono::system_clock::time_point start);

// "data/success_<file name>" or "data/fail_<file name>".
std::string outcomeRecordPath(bool succeeded, const std::string& fileName);

}  // namespace otx::wizard
