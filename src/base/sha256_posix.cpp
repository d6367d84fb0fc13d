#include <openssl/evp.h>

#include <cstdio>
#include <new>

#include "base/sha256.h"

namespace otx {

std::FILE* openForHashing(const std::filesystem::path& path) { return std::fopen(path.c_str(), "rb"); }

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

namespace {

// The implementation is looked up once and kept for the life of the process:
// a lookup at every digest cost more than hashing a small file.
const EVP_MD* sha256Method() {
  static const EVP_MD* const method = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!fetched) throw std::bad_alloc();
    return fetched;
  }();
  return method;
}

}  // namespace

// OpenSSL only fails to set up a digest when out of memory.
Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), sha256Method(), nullptr) != 1) {
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t size) {
  EVP_DigestUpdate(state_->ctx.get(), bytes, size);
}

std::string Sha256::finishHex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->ctx.get(), digest, &length);
  if (EVP_DigestInit_ex(state_->ctx.get(), sha256Method(), nullptr) != 1) throw std::bad_alloc();
  return toHex(digest, length);
}

}  // namespace otx
