#pragma once
// What the file picker reads from the system: the entries of one folder, as
// the operator would see them in a long listing, and the folder browsing
// starts from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace otx::platform {

enum class EntryKind { kFile, kFolder, kLink, kPipe, kSocket, kCharDevice, kBlockDevice, kOther };

struct FolderEntry {
  std::string name{};
  EntryKind kind = EntryKind::kOther;  // the entry itself: a link is not followed
  std::uint32_t mode = 0;              // permission bits with setuid (04000), setgid, sticky
  std::uint64_t size = 0;              // of the entry itself (a link: the length of its text)
  // Links only: where the link leads, fully resolved; the link's own text
  // when it cannot be resolved (dangling, a loop, no permission).
  std::string linkTarget{};
  // A folder, or a link whose target is a folder: opening it browses into it.
  bool opensAsFolder = false;
  // A regular file, or a link whose target is one: the only kind of entry
  // that can be picked as a file (never a FIFO, socket or device).
  bool opensAsFile = false;
  // False for a link whose target cannot be examined (dangling, a loop).
  bool targetKnown = true;
};

// Every entry of `folder` except "." and "..", in the order the system gives
// them. An entry that vanishes while it is read is left out. Fails when the
// folder cannot be opened (missing, not a folder, no permission).
Result<std::vector<FolderEntry>> readFolder(const std::string& folder);

// The operator's home folder: $HOME, else the account's home (POSIX);
// %USERPROFILE%, else %HOMEDRIVE%%HOMEPATH% (Windows). nullopt when none is known.
std::optional<std::string> homeDirectory();

}  // namespace otx::platform
