#include "base/sha256.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace otx {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string toHex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(n * 2, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return out;
}

// A fresh SHA-256 context; OpenSSL only fails here when out of memory.
MdCtx newContext() {
  MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
  return ctx;
}

std::string finish(EVP_MD_CTX* ctx) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, digest.data(), &len);
  return toHex(digest.data(), len);
}

}  // namespace

Result<std::string> sha256File(const std::filesystem::path& path) {
  using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;
  File file(std::fopen(path.string().c_str(), "rb"), &std::fclose);
  if (!file) {
    return failWrap(fmt::format("failed to open file {}", path.string()),
                    Error(std::strerror(errno)));
  }
  MdCtx ctx = newContext();
  std::vector<char> buffer(kChunk);
  while (true) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), got);
    if (got < buffer.size()) break;
  }
  // A directory opens fine on some systems and fails on the first read.
  if (std::ferror(file.get())) {
    return failWrap(fmt::format("failed to copy file contents to hash {}", path.string()),
                    Error(std::strerror(errno)));
  }
  return finish(ctx.get());
}

std::string sha256Hex(std::string_view bytes) {
  MdCtx ctx = newContext();
  EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
  return finish(ctx.get());
}

}  // namespace otx
