#pragma once
// What can be resumed, and how: the last session and the newest outcome
// records, and the commands that load one and start its workflow.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tea/cmd.h"
#include "wizard/data_store.h"

namespace otx::wizard {

struct SessionEntry {
  std::string name;   // the record's file name without ".json"; "Last session"
  std::string path;   // handed to loadSession
  std::string label;  // shown to the operator: see sessionLabel
  // Why the record will not be loaded (another user owns it, others may
  // write it, it is too large, ...); empty when it can be.
  std::string refusal{};
};

inline constexpr std::size_t kMaxListedRecords = 10;

// "Last session" first when ".lastsession" exists (labelled with the time it
// was saved), then the regular files of
// "./data" whose names end in ".json", newest first, at most ten. A folder
// that cannot be read lists nothing from it. A record that will not be loaded
// is listed all the same, with the reason.
std::vector<SessionEntry> listSessions();

// What the list shows for a record named `name` (its file name without
// ".json"): its kind, result, date and time, "Install, failed, 2024-05-01
// 09:30:15" for "fail_install_20240501_093015"; the name itself when it is
// not one this program writes.
std::string sessionLabel(std::string_view name);

// True when listSessions() would list anything.
bool hasSessions();

// After the record at `path` was loaded (or could not be): save it, close the
// overlays, start the workflow it belongs to and, where the sizing stage is
// already answered, go to the version step. Only the two workflow names are
// ever asked for; a record of an unknown kind starts nothing.
tea::Cmd resumeCmd(const std::string& path, const std::optional<Values>& loaded);

}  // namespace otx::wizard
