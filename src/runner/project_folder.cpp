#include "runner/project_folder.h"

#include <spdlog/spdlog.h>

#include <set>

#include "platform/filesystem.h"
#include "platform/hide_file.h"
#include "runner/project_archive.h"
#include "runner/project_manifest.h"

namespace otx::runner {

namespace {

constexpr std::string_view kFolderName = ".SProject";
constexpr std::string_view kVersionFile = "VERSION";
// Fixed, whatever the umask: nobody else may plant or change a module.
constexpr std::uint32_t kFolderMode = 0755;
// The unpacking's own folder beside the project folder.
constexpr std::string_view kPartialSuffix = ".partial";
// The one file the program writes into the folder between checks.
constexpr std::string_view kInventoryName = "inventory.yaml";

Result<std::string> pathOf(const SProjectPather& pather) {
  auto path = pather.sProjectPath();
  if (!path) return failWrap("error getting Sarvik project path", path.error());
  return path;
}

}  // namespace

Result<std::string> sProjectPath() {
  auto cwd = platform::workingDirectory();
  if (!cwd) return failWrap("error getting working directory", cwd.error());
  return platform::joinPath(*cwd, kFolderName);
}

Status initialise(const SarvikProjectChecker& checker) {
  if (auto st = checker.checkSarvikProject(); !st) return failWrap("error checking Sarvik project", st.error());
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
  auto content = platform::readFile(platform::joinPath(*path, kVersionFile), platform::kSmallFileLimit);
  if (!content) return failWrap("error reading version file", content.error());
  return content;
}

Status projectDelete(const SProjectPather& pather) {
  auto path = pathOf(pather);
  if (!path) return fail(path.error());
  return platform::removeAll(*path);
}

Status hideFile(const std::string& path) { return platform::hideFile(path); }

namespace {

// Whether the folder at `folder` holds exactly the carried project: a real
// folder of ours, every folder in it real and ours, nobody else able to
// write anything, no entry beyond the manifest's files and their folders
// (besides the inventory the program writes), the carried version and every
// digest. Anything else is a reason to rebuild; only an unreadable listing or
// file is an error.
Result<bool> folderIsWhole(const std::string& folder, const ProjectContent& content) {
  auto tree = platform::listTree(folder);
  if (!tree) {
    spdlog::debug("rebuilding the project folder: {}", tree.error().message());
    return false;
  }
  if (auto root = platform::fileSystem()->stat(folder); !root || (root->mode & 022) != 0) {
    spdlog::debug("rebuilding the project folder: others may write in it");
    return false;
  }
  auto manifest = decodeManifest(content.manifest);
  if (!manifest) return failWrap("error decoding manifest", manifest.error());
  std::set<std::string> files;
  std::set<std::string> folders;
  for (const auto& entry : manifest->files) {
    files.insert(entry.path);
    for (std::size_t slash = entry.path.find('/'); slash != std::string::npos;
         slash = entry.path.find('/', slash + 1)) {
      folders.insert(entry.path.substr(0, slash));
    }
  }
  std::size_t seen = 0;
  for (const auto& entry : *tree) {
    const bool regular = entry.kind == platform::FileKind::kRegular;
    const bool directory = entry.kind == platform::FileKind::kDirectory;
    if (regular && entry.path == kInventoryName) continue;
    const bool expected = (regular && files.contains(entry.path)) || (directory && folders.contains(entry.path));
    if (!expected || !entry.ownedByUs || (entry.mode & 022) != 0) {
      spdlog::debug("rebuilding the project folder: unexpected entry {}", entry.path);
      return false;
    }
    ++seen;
  }
  if (seen != files.size() + folders.size()) return false;

  auto version = platform::readFile(platform::joinPath(folder, kVersionFile), platform::kSmallFileLimit);
  if (!version) return failWrap("error reading version file", version.error());
  if (*version != content.version) return false;

  auto valid = validateAgainstManifest(*platform::fileSystem(), folder, *manifest);
  if (!valid) return failWrap("error validating project", valid.error());
  return *valid;
}

// Unpacks the archive beside `folder` and renames it into place, so the
// folder is whole or absent whatever stops the unpacking.
Status rebuild(const std::string& folder, const ProjectContent& content) {
  const std::string partial = folder + std::string(kPartialSuffix);
  if (auto st = platform::removeAll(partial); !st) return failWrap("error deleting project", st.error());
  if (auto st = platform::makePrivateDirectory(partial, kFolderMode); !st) {
    return failWrap("error creating project folder", st.error());
  }
  if (auto st = unzip(content.archive, partial); !st) {
    (void)platform::removeAll(partial);
    return st;
  }
  if (auto st = platform::removeAll(folder); !st) return failWrap("error deleting project", st.error());
  if (auto st = platform::renamePath(partial, folder); !st) return failWrap("error creating project folder", st.error());
  if (auto st = hideFile(folder); !st) return failWrap("error setting folder hidden", st.error());
  return {};
}

}  // namespace

Status checkSarvikProject(const SProjectPather& pather, const ProjectContent& content) {
  auto path = pathOf(pather);
  if (!path) return fail(path.error());
  // A folder an earlier run left half unpacked is never used.
  if (auto st = platform::removeAll(*path + std::string(kPartialSuffix)); !st) {
    return failWrap("error deleting project", st.error());
  }

  auto exists = projectExists(pather);
  if (!exists) return failWrap("error checking if project exists", exists.error());
  if (*exists) {
    auto whole = folderIsWhole(*path, content);
    if (!whole) return fail(whole.error());
    if (*whole) return {};
  }
  return rebuild(*path, content);
}

}  // namespace otx::runner
