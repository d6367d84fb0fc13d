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

// The JSON text of `values` (kinds the store does not know are left out). A
// text that is not UTF-8 is kept byte for byte as {"$bytes_base64": "..."},
// which loadSession reads back as the same text.
std::string encodeRecord(const Values& values);

// Writes `values` to `path` without ever leaving a torn file: the folder part
// is created with mode 0700, the file gets mode 0600, ".lastsession" is
// hidden. Under kWriteOnce a non-empty existing file is kept.
Status saveParams(const Values& values, const std::string& path,
                  platform::WriteRule rule = platform::WriteRule::kReplace);

// The file a record path names: ".lastsession" in the working directory, an
// outcome record ("fail_" or "success_" in the path) as it is; "" for any
// other path, which is never read.
std::string recordFile(const std::string& path);

// Why the record at `path` is not read, in a few words for the operator
// ("owned by another user", "others may write it", "larger than 1 MiB", ...);
// nullopt when it may be read. Its content is not judged here.
std::optional<std::string> recordRefusal(const std::string& path);

// True for a name of the run log's form, "OTXLog_" + digits and underscores
// (the start stamp, "YYYYMMDD_HHMMSS") + ".log": a plain name in the working
// directory that no other file of the program has.
bool isRunLogName(std::string_view name);

// Reads a record back (recordFile): any other path, a refused file
// (recordRefusal), nesting deeper than any record, or content that is not a
// JSON object gives nothing, and the reason is logged, one line with the
// file's name made safe. The password is opened into
// "sshPassword" when it can be (else a warning is logged and the sealed form
// stays); "config" keeps its text members, and only while its log file name
// is of the run log's own form (isRunLogName), else it is dropped with a
// warning; "dns_alt_names" and "compiler_hosts" keep their texts.
// Numbers come back as double.
std::optional<Values> loadSession(const std::string& path, const SessionHooks& hooks);

}  // namespace otx::wizard
