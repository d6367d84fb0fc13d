#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <cstdio>
#include <new>

#include "base/sha256.h"

namespace otx {

std::FILE* openForHashing(const std::filesystem::path& path) { return ::_wfopen(path.c_str(), L"rb"); }

namespace {

constexpr ULONG kDigestSize = 32;

// The provider is opened once and kept for the life of the process.
BCRYPT_ALG_HANDLE sha256Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
      throw std::bad_alloc();
    }
    return opened;
  }();
  return provider;
}

// CNG only fails to give a SHA-256 object when out of memory.
BCRYPT_HASH_HANDLE newHash() {
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!BCRYPT_SUCCESS(BCryptCreateHash(sha256Provider(), &hash, nullptr, 0, nullptr, 0, 0))) {
    throw std::bad_alloc();
  }
  return hash;
}

}  // namespace

struct Sha256::State {
  BCRYPT_HASH_HANDLE hash = newHash();
  ~State() { BCryptDestroyHash(hash); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t size) {
  auto* next = static_cast<PUCHAR>(const_cast<void*>(bytes));
  while (size > 0) {
    const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
    BCryptHashData(state_->hash, next, part, 0);
    next += part;
    size -= part;
  }
}

std::string Sha256::finishHex() {
  unsigned char digest[kDigestSize];
  BCryptFinishHash(state_->hash, digest, kDigestSize, 0);
  BCryptDestroyHash(state_->hash);
  state_->hash = newHash();
  return toHex(digest, kDigestSize);
}

}  // namespace otx
