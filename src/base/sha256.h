#pragma once
// SHA-256 digests as 64 lower-case hex digits.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx {

// An incremental SHA-256 digest on the system's cryptography (OpenSSL, or CNG
// on Windows). After finishHex() the object starts a fresh digest, so one
// object can hash many files in turn.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* bytes, std::size_t size);
  std::string finishHex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Lower-case hex digits of `size` bytes.
std::string toHex(const unsigned char* bytes, std::size_t size);

// Streams the file in 64 KiB chunks. Errors: "failed to open file <path>: ..."
// and "failed to copy file contents to hash <path>: ...".
Result<std::string> sha256File(const std::filesystem::path& path);

std::string sha256Hex(std::string_view bytes);

}  // namespace otx
