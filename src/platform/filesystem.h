#pragma once
// Files and folders.
//
// `FileSystem` is the small set of file operations that the project check,
// the digests and the inventory file go through. The process holds one of
// them, the operating system's, and tests may put an in-memory one in its
// place (filesystem_memory.h). The free functions below always use the
// operating system; they serve unpacking and deleting whole folders.
//
// Paths are texts in the platform's own form. A missing file is reported with
// an error that wraps `kNotExist`, so callers tell "absent" from "unreadable"
// with isError(err, kNotExist).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::platform {

// "file does not exist": wrapped by every error for a path that is not there.
extern const Error kNotExist;

enum class FileKind { kRegular, kDirectory, kSymlink, kOther };

struct FileInfo {
  FileKind kind = FileKind::kOther;
  std::uint32_t mode = 0;  // permission bits, e.g. 0644
  std::uint64_t size = 0;
};

// A file open for reading, closed on destruction.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to buf.size() bytes; 0 means the end of the file.
  virtual Result<std::size_t> read(std::span<std::byte> buf) = 0;
};

// A file open for writing. close() reports errors of the final flush;
// destruction without close() closes silently.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual Status write(std::span<const std::byte> data) = 0;
  virtual Status close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The status of `path` itself (a symbolic link is not followed).
  virtual Result<FileInfo> stat(const std::string& path) = 0;
  virtual Result<std::unique_ptr<InputFile>> open(const std::string& path) = 0;
  // Creates or replaces `path` with `data`; the file ends up with `mode`. A
  // link, FIFO or folder in its place is refused, never written through.
  virtual Status writeFile(const std::string& path, std::string_view data, std::uint32_t mode) = 0;
  // Removes one file (not a folder).
  virtual Status remove(const std::string& path) = 0;
};

// The process-wide filesystem: the operating system's unless replaced.
std::shared_ptr<FileSystem> fileSystem();
// Puts `fs` in place (nullptr restores the operating system's) and returns
// the one it replaces. Meant for tests, before the code under test runs.
std::shared_ptr<FileSystem> replaceFileSystem(std::shared_ptr<FileSystem> fs);
// A new instance of the operating system's filesystem.
std::shared_ptr<FileSystem> makeOsFileSystem();

// Path texts.
char pathSeparator();
// Removes repeated separators and "." elements, resolves ".." lexically and
// drops a trailing separator; "" becomes ".". On Windows "/" becomes "\".
std::string cleanPath(std::string_view path);
// `base` and `rel` joined with the separator, then cleaned.
std::string joinPath(std::string_view base, std::string_view rel);
// True when `path` is absolute in the platform's sense.
bool isAbsolutePath(std::string_view path);

// Operating-system operations.
// The working directory as the system reports it, in the platform's form.
Result<std::string> workingDirectory();
// Creates the folder `path` (its parent must exist) with `mode` before umask.
Status makeDirectory(const std::string& path, std::uint32_t mode);
// Creates the folder `path` with exactly `mode`, whatever the umask.
Status makePrivateDirectory(const std::string& path, std::uint32_t mode);
// Creates `path` and every missing parent; an existing folder is fine.
Status makeDirectories(const std::string& path, std::uint32_t mode);
// Removes `path` and everything below it; a missing path is fine.
Status removeAll(const std::string& path);

// Size limits of the files the program reads, by kind.
inline constexpr std::uint64_t kSmallFileLimit = 4096;                 // VERSION, lock holder
inline constexpr std::uint64_t kSettingsFileLimit = 256 * 1024;        // .env
inline constexpr std::uint64_t kDocumentFileLimit = 16 * 1024 * 1024;  // parameters, records

// The whole content of `path`, which must be a regular file of at most
// `limit` bytes. The kind is checked on the opened file, so a link to a
// device, a FIFO or a folder is refused at once, never read or waited on.
// Errors: "read <path>: not a regular file", "read <path>: larger than N bytes".
Result<std::string> readFile(const std::string& path, std::uint64_t limit);

// readFile() for a file that decides what the program does (settings): it is
// read only when owned by the user running the program (or the superuser) and
// writable by nobody else; otherwise the error names its owner and mode.
Result<std::string> readPrivateFile(const std::string& path, std::uint64_t limit);

// Creates `path`, which must not exist (a link in its place is not followed),
// with exactly `mode` whatever the umask.
Result<std::unique_ptr<OutputFile>> createNewFile(const std::string& path, std::uint32_t mode);

// Opens `path` for appending: created with exactly `mode` when absent; when
// present it must be a regular file owned by the user running the program (a
// link in its place is not followed).
Result<std::unique_ptr<OutputFile>> openForAppend(const std::string& path, std::uint32_t mode);

// The size of the regular file `path` (a link is not followed); 0 when absent.
Result<std::uint64_t> regularFileSize(const std::string& path);

// Makes `path` have exactly `mode` (a link is not followed).
Status setMode(const std::string& path, std::uint32_t mode);

// Renames `from` to `to`, replacing a file (not a folder) at `to`.
Status renamePath(const std::string& from, const std::string& to);

// One entry below a folder, as found: links are not followed.
struct TreeEntry {
  std::string path;  // relative to the folder, "/"-separated
  FileKind kind = FileKind::kOther;
  std::uint32_t mode = 0;
  bool ownedByUs = false;  // owned by the user running the program
};
// Every entry below `folder` (not the folder itself), folders before their
// content. The folder must be a real folder (not a link) owned by the user
// running the program; otherwise the error says why.
Result<std::vector<TreeEntry>> listTree(const std::string& folder);

}  // namespace otx::platform
