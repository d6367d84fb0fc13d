#pragma once
// The runner's installer package in the working directory and its publisher
// check. A package is only ever kept under its final name after the check has
// passed; one that fails is deleted together with its signature.

#include <memory>

#include "base/error.h"
#include "runner/sarvik_download.h"
#include "runner/sarvik_settings.h"

namespace otx::runner {

// A download of the package whose finishing step fetches the detached
// signature beside it (where the platform uses one) and runs the publisher
// check. The download fails when either fails.
Result<std::shared_ptr<Download>> preparePackageDownload(const SarvikSettings& settings);

// True when the package file exists in the working directory.
bool packageExists(const SarvikSettings& settings);

// The publisher check of the package already in the working directory. On
// failure the package and its signature are deleted.
Status checkExistingPackage(const SarvikSettings& settings);

// Deletes the package and its signature; a missing file is not an error.
Status removePackage(const SarvikSettings& settings);

}  // namespace otx::runner
