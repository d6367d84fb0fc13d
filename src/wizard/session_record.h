#pragma once
// The session record ".lastsession" and the outcome records under "data/":
// the data store written as one JSON object (members sorted by key, a tab per
// level), and read back for resuming. The SSH password is only ever written
// sealed, as "sshPassword_encrypted".

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/atomic_file.h"
#include "wizard/data_store.h"
#include "wizard/password_crypt.h"

namespace otx::wizard {

inline constexpr const char* kSessionRecordPath = ".lastsession";

struct SessionHooks {
  KeySource key{};                              // seals and opens the password
  std::function<void(const std::string&)> log{};  // a warning line for the run's log
};

// What the record holds for `store` at quit: every entry, "workflow" set to
// `workflow`, and a non-empty text password sealed (left out, with a warning,
// when sealing fails; an empty or non-text password is left out).
Values sessionRecord(Values store, const std::string& workflow, const SessionHooks& hooks);

// The JSON text of `values` (kinds the store does not know are left out).
std::string encodeRecord(const Values& values);

// Writes `values` to `path` without ever leaving a torn file: the folder part
// is created with mode 0700, the file gets mode 0600, ".lastsession" is
// hidden. Under kWriteOnce a non-empty existing file is kept.
Status saveParams(const Values& values, const std::string& path,
                  platform::WriteRule rule = platform::WriteRule::kReplace);

// True for "OTXLog_YYYYMMDD_HHMMSS.log", the name a run gives its log file:
// a plain name in the working directory.
bool isRunLogName(std::string_view name);

// Reads a record back: ".lastsession" from the working directory, or a path
// naming an outcome record ("fail_" or "success_"); any other path, a file
// another user owns or could have written, a file over 1 MiB, nesting deeper
// than any record, or content that is not a JSON object gives nothing. The password is opened into
// "sshPassword" when it can be (else a warning is logged and the sealed form
// stays); "config" keeps its text members, and only while its log file name
// is of the run log's own form (isRunLogName), else it is dropped with a
// warning; "dns_alt_names" and "compiler_hosts" keep their texts.
// Numbers come back as double.
std::optional<Values> loadSession(const std::string& path, const SessionHooks& hooks);

}  // namespace otx::wizard
