#include "cli/project_check.h"

namespace otx::cli {

Result<std::string> CliProjectPather::SProjectPath() const {
  auto path = runner::SProjectPath();
  if (!path) return failWrap("error getting Sarvik project path", path.error());
  return path;
}

Status CliProjectChecker::CheckSarvikProject() const {
  CliProjectPather pather;
  if (auto st = runner::CheckSarvikProject(pather); !st) {
    return failWrap("error checking Sarvik project", st.error());
  }
  return {};
}

Status InitialiseProject() {
  CliProjectChecker checker;
  return runner::Initialise(checker);
}

}  // namespace otx::cli
