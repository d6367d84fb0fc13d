#pragma once
// Folders the program keeps its own files in: the working directory (the
// project folder, the logs, the session record) and "data/" (the outcome
// records, one of which holds the console password). Another local user who
// can write such a folder can put a file or a link where the program will
// look for its own, so such a folder is refused before anything is written.
//
// A folder is safe when it is a real folder (not a link), owned by the user
// running the program (or the superuser), and writable by nobody else (no
// group or other write bit). On Windows only the link test applies: access
// lists are left to the system.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::platform {

// Nothing when `path` is a safe folder. Otherwise an error for the operator:
// "refusing the folder /tmp/x: owned by mallory with mode 0777; it must be
// yours and writable by nobody else (chmod go-w /tmp/x, or work in a folder
// of your own)". A missing folder wraps kNotExist.
Status checkOwnFolder(const std::string& path);

// A safe folder held open: the files below are made relative to the open
// folder, so a folder renamed or replaced meanwhile is never written into.
class OwnFolder {
 public:
  // Opens `path`, creating it with exactly `mode` when missing (its parent
  // must exist); refuses a folder checkOwnFolder() refuses.
  static Result<OwnFolder> open(const std::string& path, std::uint32_t mode);

  OwnFolder(OwnFolder&&) noexcept;
  OwnFolder& operator=(OwnFolder&&) noexcept;
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  ~OwnFolder();

  // Creates `name` holding `data` with exactly `mode`, and puts the file and
  // the folder's entry on disk before returning. Never over anything already
  // there, a link included: then the error wraps kFileExists. A failed write
  // (a full disk) removes the partial file.
  Status createFile(std::string_view name, std::string_view data, std::uint32_t mode);

  // Renames the entry `from` to `to`, never over anything already at `to`
  // (kFileExists), and puts the change on disk.
  Status renameNew(std::string_view from, std::string_view to);

  // Removes the file `name` (not a folder).
  Status removeFile(std::string_view name);

  // "<folder>/<name>" as given to open().
  std::string pathOf(std::string_view name) const;

  struct Impl;

 private:
  explicit OwnFolder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace otx::platform
