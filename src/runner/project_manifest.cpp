#include "runner/project_manifest.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "base/sha256.h"

namespace otx::runner {

namespace {

constexpr std::size_t kChunk = 128 * 1024;

// One digest and one read buffer, reused for every file of a check.
class Hasher {
 public:
  // Not zeroed: only the bytes a read fills are used, so the pages of a large
  // buffer are touched only as far as the files need.
  Hasher() : buffer_(std::make_unique_for_overwrite<std::byte[]>(kChunk)) {}

  Result<std::string> hashFile(platform::FileSystem& fs, const std::string& path) {
    auto file = fs.open(path);
    if (!file) return failWrap("failed to open file " + path, file.error());
    std::span<std::byte> buf(buffer_.get(), kChunk);
    for (;;) {
      auto n = (*file)->read(buf);
      if (!n) {
        (void)digest_.finishHex();  // the next file starts from a fresh digest
        return failWrap("failed to copy file contents to hash " + path, n.error());
      }
      if (*n == 0) break;
      digest_.update(buf.data(), *n);
    }
    return digest_.finishHex();
  }

 private:
  Sha256 digest_;
  std::unique_ptr<std::byte[]> buffer_;
};

}  // namespace

Result<Manifest> decodeManifest(std::string_view json) {
  Manifest manifest;
  try {
    auto doc = nlohmann::json::parse(json);
    const auto& files = doc.at("files");
    if (!files.is_array()) return fail("\"files\" is not a list");
    manifest.files.reserve(files.size());
    for (const auto& entry : files) {
      manifest.files.push_back(
          FileManifest{entry.at("path").get<std::string>(), entry.at("hash").get<std::string>()});
    }
  } catch (const nlohmann::json::exception& e) {
    return fail(e.what());
  }
  return manifest;
}

Result<std::string> calculateSha256(platform::FileSystem& fs, const std::string& path) {
  Hasher hasher;
  return hasher.hashFile(fs, path);
}

Result<bool> validateAgainstManifest(platform::FileSystem& fs, const std::string& folder,
                                     std::string_view manifestJson) {
  auto manifest = decodeManifest(manifestJson);
  if (!manifest) return failWrap("error decoding manifest:", manifest.error());
  return validateAgainstManifest(fs, folder, *manifest);
}

Result<bool> validateAgainstManifest(platform::FileSystem& fs, const std::string& folder, const Manifest& manifest) {
  const char sep = platform::pathSeparator();
  // One path buffer: the folder prefix stays, each entry's path replaces the rest.
  std::string full = folder;
  full += sep;
  const std::size_t prefix = full.size();
  Hasher hasher;

  for (const auto& entry : manifest.files) {
    full.resize(prefix);
    full += entry.path;
    if (sep != '/') {
      for (std::size_t i = prefix; i < full.size(); ++i) {
        if (full[i] == '/') full[i] = sep;
      }
    }
    auto info = fs.stat(full);
    if (!info) {
      if (isError(info.error(), platform::kNotExist)) return false;
      // Present but not readable: the digest step reports why.
    } else if (info->kind != platform::FileKind::kRegular) {
      return false;  // e.g. a folder where a file belongs: repairable, not an error
    }
    auto digest = hasher.hashFile(fs, full);
    if (!digest) return failWrap("error calculating hash for " + full, digest.error());
    if (*digest != entry.hash) return false;
  }
  return true;
}

}  // namespace otx::runner
