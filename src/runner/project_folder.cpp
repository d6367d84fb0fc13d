#include "runner/project_folder.h"

#include "platform/filesystem.h"
#include "platform/hide_file.h"
#include "runner/project_archive.h"
#include "runner/project_manifest.h"

namespace otx::runner {

namespace {

constexpr std::string_view kFolderName = ".SProject";
constexpr std::string_view kVersionFile = "VERSION";
constexpr std::uint32_t kFolderMode = 0777;

Result<std::string> pathOf(const SProjectPather& pather) {
  auto path = pather.SProjectPath();
  if (!path) return failWrap("error getting Sarvik project path", path.error());
  return path;
}

}  // namespace

Result<std::string> SProjectPath() {
  auto cwd = platform::workingDirectory();
  if (!cwd) return failWrap("error getting working directory", cwd.error());
  return platform::joinPath(*cwd, kFolderName);
}

Status Initialise(const SarvikProjectChecker& checker) {
  if (auto st = checker.CheckSarvikProject(); !st) return failWrap("error checking Sarvik project", st.error());
  return {};
}

Result<bool> projectExists(const SProjectPather& pather) {
  auto path = pathOf(pather);
  if (!path) return fail(path.error());
  auto info = platform::fileSystem()->stat(*path);
  if (!info && isError(info.error(), platform::kNotExist)) return false;
  return true;
}

Result<std::string> projectVersion(const SProjectPather& pather) {
  auto path = pathOf(pather);
  if (!path) return fail(path.error());
  auto content = platform::readFile(platform::joinPath(*path, kVersionFile));
  if (!content) return failWrap("error reading version file", content.error());
  return content;
}

Status projectDelete(const SProjectPather& pather) {
  auto path = pathOf(pather);
  if (!path) return fail(path.error());
  return platform::removeAll(*path);
}

Status HideFile(const std::string& path) { return platform::hideFile(path); }

Status CheckSarvikProject(const SProjectPather& pather, const ProjectContent& content) {
  auto path = pathOf(pather);
  if (!path) return fail(path.error());

  auto exists = projectExists(pather);
  if (!exists) return failWrap("error checking if project exists", exists.error());

  if (*exists) {
    auto folderVersion = projectVersion(pather);
    if (!folderVersion) return fail(folderVersion.error());
    auto archiveVersion = getVersionFromZip(content.archive);
    if (!archiveVersion) return fail(archiveVersion.error());

    if (*folderVersion != *archiveVersion) {
      if (auto st = projectDelete(pather); !st) return failWrap("error deleting project", st.error());
    }

    auto folder = pathOf(pather);
    if (!folder) return fail(folder.error());
    auto valid = validateAgainstManifest(*platform::fileSystem(), *folder, content.manifest);
    if (!valid) return failWrap("error validating project", valid.error());
    if (*valid) return {};

    if (auto st = projectDelete(pather); !st) return failWrap("error deleting project", st.error());
  }

  auto folder = pathOf(pather);
  if (!folder) return fail(folder.error());
  if (auto st = platform::makeDirectory(*folder, kFolderMode); !st) {
    return failWrap("error creating project folder", st.error());
  }
  if (auto st = Unzip(content.archive, *folder); !st) return st;
  if (auto st = HideFile(*folder); !st) return failWrap("error setting folder hidden", st.error());
  return {};
}

}  // namespace otx::runner
