#include "cli/project_check.h"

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
  CliProjectChecker checker;
  return runner::initialise(checker);
}

}  // namespace otx::cli
