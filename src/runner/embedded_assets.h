#pragma once
// Data carried inside the program: the task-runner project archive, the
// manifest of its files' digests and the list of product versions. The build
// generates the archive and the manifest from assets/project.

#include <cstddef>
#include <span>
#include <string_view>

namespace otx::runner {

// The project archive (zip).
std::span<const std::byte> projectArchive();
// "files/manifest.json": {"files": [{"path": ..., "hash": ...}, ...]}.
std::string_view manifestJson();
// "files/versions.json": the product versions offered for installation.
std::string_view versionsJson();
// The archive's "VERSION" file, carried beside it as well, so that checking an
// unpacked project needs no look inside the archive.
std::string_view projectVersion();

}  // namespace otx::runner
