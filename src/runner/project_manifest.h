#pragma once
// The carried manifest of the project archive's files and their SHA-256
// digests, and the check of an unpacked project folder against it.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/filesystem.h"

namespace otx::runner {

struct FileManifest {
  std::string path;  // "path": relative to the project folder, "/"-separated
  std::string hash;  // "hash": 64 lower-case hexadecimal digits
};

struct Manifest {
  std::vector<FileManifest> files;  // "files", in path order
};

// Decodes {"files": [{"path": ..., "hash": ...}, ...]}. Every entry must have
// both texts; anything else is an error.
Result<Manifest> decodeManifest(std::string_view json);

// The SHA-256 digest of the file at `path`, streamed through the hash, as 64
// lower-case hexadecimal digits. Errors: "failed to open file <path>: ..." and
// "failed to copy file contents to hash <path>: ...".
Result<std::string> calculateSha256(platform::FileSystem& fs, const std::string& path);

// True when every file the manifest lists is present in `folder` as a regular
// file with the listed digest. Files the manifest does not list are ignored.
// A missing file, or something other than a regular file in a file's place,
// makes the folder invalid; a file that cannot be read is an error.
Result<bool> validateAgainstManifest(platform::FileSystem& fs, const std::string& folder,
                                     std::string_view manifestJson);
// The same check against a manifest already decoded.
Result<bool> validateAgainstManifest(platform::FileSystem& fs, const std::string& folder, const Manifest& manifest);

}  // namespace otx::runner
