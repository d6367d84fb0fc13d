#pragma once
// The hidden task-runner project folder ".SProject" in the working directory.
//
// Before any command runs, the folder must hold exactly the carried project:
// the version in its "VERSION" file equal to the archive's, byte for byte,
// and every file of the manifest present with its digest. A missing, other
// version or damaged folder is deleted and unpacked again from the archive.
// A folder without a readable "VERSION" stops every command until the
// operator removes it.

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
  virtual Result<std::string> SProjectPath() const = 0;
};

// Makes sure the project folder is present and valid.
class SarvikProjectChecker {
 public:
  virtual ~SarvikProjectChecker() = default;
  virtual Status CheckSarvikProject() const = 0;
};

// The working directory joined with ".SProject" in the platform's form.
// Error: "error getting working directory: ...".
Result<std::string> SProjectPath();

// Runs the checker; a failure reads "error checking Sarvik project: ...".
Status Initialise(const SarvikProjectChecker& checker);

// The carried content the check compares the folder with. The defaults are
// the program's own archive and manifest.
struct ProjectContent {
  std::span<const std::byte> archive = projectArchive();
  std::string_view manifest = manifestJson();
};

// The folder check and repair. Every error text names the failing step
// ("error reading version file: ...", "error validating project: ...", ...).
Status CheckSarvikProject(const SProjectPather& pather, const ProjectContent& content = {});

// False only when the status query says the folder does not exist; any other
// outcome, an access error included, counts as present.
Result<bool> projectExists(const SProjectPather& pather);
// The whole content of the folder's "VERSION" file.
Result<std::string> projectVersion(const SProjectPather& pather);
// Deletes the folder with everything in it; a missing folder is fine.
Status projectDelete(const SProjectPather& pather);

// Gives `path` the hidden attribute (Windows); a no-op where a leading dot hides.
Status HideFile(const std::string& path);

}  // namespace otx::runner
