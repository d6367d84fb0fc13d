#pragma once
// The command line's way of finding and checking the runner project folder.

#include "base/error.h"
#include "runner/project_folder.h"

namespace otx::cli {

class CliProjectPather : public runner::SProjectPather {
 public:
  Result<std::string> sProjectPath() const override;
};

class CliProjectChecker : public runner::SarvikProjectChecker {
 public:
  Status checkSarvikProject() const override;
};

// Takes the project lock for the rest of the process, then makes sure the
// project folder is present and valid (both pre-run hooks).
Status initialiseProject();

}  // namespace otx::cli
