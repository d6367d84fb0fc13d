#pragma once
// The hidden task-runner project folder ".SProject" in the working directory.
//
// Before any command runs, the folder must hold exactly the carried project:
// a real folder (not a link) of the user running the program, every folder in
// it real and ours, nothing writable by others, no entry beyond the manifest's
// files and their folders (and the inventory file), the version in its
// "VERSION" file equal to the archive's, byte for byte, and every digest
// right. Anything else is deleted and unpacked again from the archive: into
// ".SProject.partial" beside it, renamed into place once whole, so the folder
// is whole or absent whatever stops the unpacking. A partial folder left by an
// earlier run is deleted first.
//
// Callers hold the project lock (project_lock.h) around the check and
// everything that uses the folder after it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "runner/embedded_assets.h"

namespace otx::runner {

// Where the project folder is.
class SProjectPather {
 public:
  virtual ~SProjectPather() = default;
  virtual Result<std::string> sProjectPath() const = 0;
};

// Makes sure the project folder is present and valid.
class SarvikProjectChecker {
 public:
  virtual ~SarvikProjectChecker() = default;
  virtual Status checkSarvikProject() const = 0;
};

// The working directory joined with ".SProject" in the platform's form.
// Error: "error getting working directory: ...".
Result<std::string> sProjectPath();

// Runs the checker; a failure reads "error checking Sarvik project: ...".
Status initialise(const SarvikProjectChecker& checker);

// The carried content the check compares the folder with. The defaults are
// the program's own archive, manifest and version.
struct ProjectContent {
  std::span<const std::byte> archive = projectArchive();
  std::string_view manifest = manifestJson();
  std::string_view version = projectVersion();  // the archive's "VERSION" file
};

// The folder check and repair. Every error text names the failing step
// ("error reading version file: ...", "error validating project: ...", ...).
Status checkSarvikProject(const SProjectPather& pather, const ProjectContent& content = {});

// False only when the status query says the folder does not exist; any other
// outcome, an access error included, counts as present.
Result<bool> projectExists(const SProjectPather& pather);
// The whole content of the folder's "VERSION" file.
Result<std::string> projectVersion(const SProjectPather& pather);
// Deletes the folder with everything in it; a missing folder is fine.
Status projectDelete(const SProjectPather& pather);

// Gives `path` the hidden attribute (Windows); a no-op where a leading dot hides.
Status hideFile(const std::string& path);

}  // namespace otx::runner
