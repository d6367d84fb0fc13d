#include "cli/project_check.h"

#include "runner/project_lock.h"

namespace otx::cli {

Result<std::string> CliProjectPather::sProjectPath() const {
  auto path = runner::sProjectPath();
  if (!path) return failWrap("error getting Sarvik project path", path.error());
  return path;
}

Status CliProjectChecker::checkSarvikProject() const {
  CliProjectPather pather;
  if (auto st = runner::checkSarvikProject(pather); !st) {
    return failWrap("error checking Sarvik project", st.error());
  }
  return {};
}

Status initialiseProject() {
  // Held until the process ends: the command runs in the folder it checked.
  if (auto locked = runner::holdProjectLock(); !locked) return fail(locked.error());
  CliProjectChecker checker;
  return runner::initialise(checker);
}

}  // namespace otx::cli
