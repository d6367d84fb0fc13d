/*
 * Lists one folder for the file picker on Windows with std::filesystem and finds the home folder
 * from environment variables. Paths cross the interface as UTF-8 and are converted to and from
 * path through char8_t strings. Each entry is examined without following links; link targets are
 * then checked with status and canonical.
 */
#include <filesystem>
#include <system_error>

#include "platform/env.h"
#include "platform/file_picker_dir.h"

namespace otx::platform {
namespace {

namespace fs = std::filesystem;

EntryKind kindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular: return EntryKind::kFile;
    case fs::file_type::directory: return EntryKind::kFolder;
    case fs::file_type::symlink: return EntryKind::kLink;
    case fs::file_type::fifo: return EntryKind::kPipe;
    case fs::file_type::socket: return EntryKind::kSocket;
    case fs::file_type::character: return EntryKind::kCharDevice;
    case fs::file_type::block: return EntryKind::kBlockDevice;
    default: return EntryKind::kOther;
  }
}

std::string utf8(const fs::path& p) {
  const auto text = p.u8string();
  // u8string yields char8_t text, and it is copied byte for byte into a plain std::string.
  return {text.begin(), text.end()};
}

// Building the path from char8_t makes the bytes be read as UTF-8 instead of the active code page.
fs::path fromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

}  // namespace

Result<std::vector<FolderEntry>> readFolder(const std::string& folder) {
  std::error_code ec;
  // The iterator itself never yields "." or "..", so no filter is needed.
  fs::directory_iterator it(fromUtf8(folder), ec);
  if (ec) return fail(Error("read " + folder + ": " + ec.message()));
  std::vector<FolderEntry> out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // The error set by increment is checked at the top of the next pass; once the loop ends, ec is
    // reused by the per-entry calls.
    if (ec) return fail(Error("read " + folder + ": " + ec.message()));
    const fs::path& path = it->path();
    const fs::file_status own = fs::symlink_status(path, ec);
    // An entry whose status cannot be read is skipped, as with an entry that vanished.
    if (ec) continue;
    FolderEntry entry;
    entry.name = utf8(path.filename());
    entry.kind = kindOf(own.type());
    // Mode holds the permission bits that std::filesystem reports for the entry.
    entry.mode = static_cast<std::uint32_t>(own.permissions()) & 07777;
    if (entry.kind == EntryKind::kFile) {
      const auto size = fs::file_size(path, ec);
      // Only regular files get a size; every other kind, links included, keeps 0.
      entry.size = ec ? 0 : size;
    }
    entry.opensAsFolder = entry.kind == EntryKind::kFolder;
    entry.opensAsFile = entry.kind == EntryKind::kFile;
    if (entry.kind == EntryKind::kLink) {
      const fs::file_status target = fs::status(path, ec);
      // Both an error and a missing target leave targetKnown false, and the opensAs flags with it.
      entry.targetKnown = !ec && fs::exists(target);
      entry.opensAsFolder = entry.targetKnown && fs::is_directory(target);
      entry.opensAsFile = entry.targetKnown && fs::is_regular_file(target);
      auto resolved = fs::canonical(path, ec);
      // When canonical fails, the raw link text from read_symlink is shown instead; if that fails
      // too, the text is empty.
      entry.linkTarget = ec ? utf8(fs::read_symlink(path, ec)) : utf8(resolved);
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::optional<std::string> homeDirectory() {
  if (auto profile = getEnv("USERPROFILE"); profile && !profile->empty()) return profile;
  auto drive = getEnv("HOMEDRIVE");
  auto path = getEnv("HOMEPATH");
  // A drive and path such as "C:" and "\\Users\\op" join to "C:\\Users\\op". The drive only has to
  // be set, but the path must not be empty.
  if (drive && path && !path->empty()) return *drive + *path;
  return std::nullopt;
}

}  // namespace otx::platform
