#pragma once
// Reading the carried project archive: its version and unpacking it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "runner/embedded_assets.h"

namespace otx::runner {

// The content of the archive's first entry named exactly "VERSION", or an
// empty text when there is none. Errors: "error reading zip archive: ...",
// and "Error opening VERSION file: ..." / "Error reading VERSION file: ..."
// when that entry cannot be read.
Result<std::string> getVersionFromZip(std::span<const std::byte> archive = projectArchive());

// Where the entry `name`, carrying the Unix type and mode bits `mode` (0 when
// it carries none), unpacks below `destination`: the two joined and cleaned.
// An entry that would land outside `destination` (a ".." step out, an absolute
// name or one with a drive) or that is a symbolic link gives
// "illegal file path: <target>".
Result<std::string> entryTarget(const std::string& destination, std::string_view name, std::uint32_t mode);

// Unpacks every entry of `archive`, in archive order, below `destination`:
// folders with their missing parents (mode 0755), new files (never through a
// link) with the mode the entry carries less write access for others, both
// exact whatever the umask.
// An entry that would land outside `destination` (a ".." step, an absolute
// name) or that is a symbolic link stops the unpacking with
// "illegal file path: <target>". The first failure stops; entries already
// written stay on disk.
Status unzip(std::span<const std::byte> archive, const std::string& destination);

}  // namespace otx::runner
