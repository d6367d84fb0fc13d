#include "base/sha256.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace otx {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

// sha256_posix.cpp / sha256_windows.cpp: the file opened for binary reading,
// its path passed in the system's own encoding; null with errno set.
std::FILE* openForHashing(const std::filesystem::path& path);

std::string toHex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return out;
}

Result<std::string> sha256File(const std::filesystem::path& path) {
  using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;
  File file(openForHashing(path), &std::fclose);
  if (!file) {
    return failWrap(fmt::format("failed to open file {}", path.string()),
                    Error(std::strerror(errno)));
  }
  Sha256 digest;
  std::vector<char> buffer(kChunk);
  while (true) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got > 0) digest.update(buffer.data(), got);
    if (got < buffer.size()) break;
  }
  // A directory opens fine on some systems and fails on the first read.
  if (std::ferror(file.get())) {
    return failWrap(fmt::format("failed to copy file contents to hash {}", path.string()),
                    Error(std::strerror(errno)));
  }
  return digest.finishHex();
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.update(bytes.data(), bytes.size());
  return digest.finishHex();
}

}  // namespace otx
