#include "runner/project_archive.h"

#include <spdlog/spdlog.h>

#include <memory>

#include "platform/filesystem.h"
#include "runner/zip_api.h"

namespace otx::runner {

namespace {

constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kTypeDirectory = 0040000;
constexpr std::uint32_t kTypeSymlink = 0120000;
constexpr std::uint32_t kDefaultFileMode = 0644;
// Nobody but the owner writes in the project, whatever the archive or the
// umask says.
constexpr std::uint32_t kDirectoryMode = 0755;
constexpr std::uint32_t kWritableByOthers = 022;

// The libzip table. Every path here opens the archive first, and only goes
// on once that found the library, so it is loaded by the time this is used.
const ZipApi& zip() { return **zipApi(); }

struct ZipClose {
  void operator()(zip_t* za) const { zip().discard(za); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipClose>;

// A libzip error_t that is always released.
struct ZipError {
  ZipError() { zip().errorInit(&err); }
  ~ZipError() { zip().errorFini(&err); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;
  Error error() { return Error(zip().errorStrerror(&err)); }
  zip_error_t err;
};

Result<ZipArchive> openArchive(std::span<const std::byte> bytes) {
  if (auto api = zipApi(); !api) return fail(api.error());
  ZipError ze;
  zip_source_t* src = zip().sourceBufferCreate(bytes.data(), bytes.size(), 0, &ze.err);
  if (src == nullptr) return fail(ze.error());
  zip_t* za = zip().openFromSource(src, ZIP_RDONLY, &ze.err);
  if (za == nullptr) {
    zip().sourceFree(src);
    return fail(ze.error());
  }
  return ZipArchive(za);
}

// The Unix type and permission bits an entry carries, or 0 when it carries none.
std::uint32_t unixMode(zip_t* za, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip().fileGetExternalAttributes(za, index, 0, &system, &attributes) != 0) return 0;
  if (system != ZIP_OPSYS_UNIX) return 0;
  return attributes >> 16;
}

bool hasVolumeOrRoot(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/' || name.front() == '\\') return true;
  return name.size() >= 2 && name[1] == ':';
}

class ZipEntry {
 public:
  explicit ZipEntry(zip_file_t* file) : file_(file) {}
  ~ZipEntry() {
    if (file_ != nullptr) zip().fclose(file_);
  }
  ZipEntry(const ZipEntry&) = delete;
  ZipEntry& operator=(const ZipEntry&) = delete;

  zip_file_t* get() const { return file_; }
  Status close() {
    zip_file_t* file = file_;
    file_ = nullptr;
    if (int rc = zip().fclose(file); rc != 0) {
      ZipError ze;
      zip().errorSet(&ze.err, rc, 0);
      return fail(ze.error());
    }
    return {};
  }

 private:
  zip_file_t* file_;
};

Status unpackFile(zip_t* za, zip_uint64_t index, const std::string& target, std::uint32_t mode) {
  const std::string::size_type slash = target.find_last_of(platform::pathSeparator());
  if (slash != std::string::npos && slash > 0) {
    if (auto st = platform::makeDirectories(target.substr(0, slash), kDirectoryMode); !st) {
      return failWrap("error creating directory", st.error());
    }
  }
  auto out = platform::createNewFile(target, mode);
  if (!out) return failWrap("error opening file", out.error());

  ZipEntry entry(zip().fopenIndex(za, index, 0));
  if (entry.get() == nullptr) return failWrap("error opening file in archive", Error(zip().strerror(za)));

  std::byte buf[64 * 1024];
  for (;;) {
    zip_int64_t n = zip().fread(entry.get(), buf, sizeof buf);
    if (n < 0) return failWrap("error copying file", Error(zip().fileStrerror(entry.get())));
    if (n == 0) break;
    if (auto st = (*out)->write(std::span(buf, static_cast<std::size_t>(n))); !st) {
      return failWrap("error copying file", st.error());
    }
  }
  if (auto st = (*out)->close(); !st) return failWrap("error closing file", st.error());
  if (auto st = entry.close(); !st) return failWrap("error closing file in archive", st.error());
  return {};
}

}  // namespace

Result<std::string> entryTarget(const std::string& destination, std::string_view name, std::uint32_t mode) {
  const std::string target = platform::joinPath(destination, name);
  const std::string inside = platform::cleanPath(destination) + platform::pathSeparator();
  // Entries must stay below the destination: no ".." steps out, no absolute
  // names, and no links that could point anywhere.
  if (hasVolumeOrRoot(name) || !target.starts_with(inside) || (mode & kTypeMask) == kTypeSymlink) {
    return fail("illegal file path: " + target);
  }
  return target;
}

Result<std::string> getVersionFromZip(std::span<const std::byte> archive) {
  auto za = openArchive(archive);
  if (!za) return failWrap("error reading zip archive", za.error());
  const zip_int64_t count = zip().getNumEntries(za->get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip().getName(za->get(), index, ZIP_FL_ENC_RAW);
    if (name == nullptr || std::string_view(name) != "VERSION") continue;

    ZipEntry entry(zip().fopenIndex(za->get(), index, 0));
    if (entry.get() == nullptr) return failWrap("Error opening VERSION file", Error(zip().strerror(za->get())));
    std::string content;
    char buf[4096];
    for (;;) {
      zip_int64_t n = zip().fread(entry.get(), buf, sizeof buf);
      if (n < 0) return failWrap("Error reading VERSION file", Error(zip().fileStrerror(entry.get())));
      if (n == 0) break;
      content.append(buf, static_cast<std::size_t>(n));
    }
    return content;
  }
  return std::string();
}

Status unzip(std::span<const std::byte> archive, const std::string& destination) {
  auto za = openArchive(archive);
  if (!za) return failWrap("error reading zip archive", za.error());

  const zip_int64_t count = zip().getNumEntries(za->get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip().getName(za->get(), index, ZIP_FL_ENC_RAW);
    if (rawName == nullptr) return failWrap("error reading zip archive", Error(zip().strerror(za->get())));
    const std::string_view name(rawName);
    const std::uint32_t mode = unixMode(za->get(), index);
    auto entry = entryTarget(destination, name, mode);
    if (!entry) return fail(entry.error());
    const std::string& target = *entry;
    spdlog::debug("unzipping {}", target);

    const bool isDirectory = name.ends_with('/') || (mode & kTypeMask) == kTypeDirectory;
    if (isDirectory) {
      if (auto st = platform::makeDirectories(target, kDirectoryMode); !st) {
        return failWrap("error creating directory", st.error());
      }
      continue;
    }
    const std::uint32_t fileMode = ((mode & 0777) != 0 ? (mode & 0777) : kDefaultFileMode) & ~kWritableByOthers;
    if (auto st = unpackFile(za->get(), index, target, fileMode); !st) return st;
  }
  return {};
}

}  // namespace otx::runner
