/*
 * Keeps the user secret on Windows in a file sealed with the user's data protection, so only the
 * same user on the same machine can unseal it. userSecret first reads and unseals an existing file
 * and checks the unsealed length. Only when the file does not exist does it draw fresh random
 * bytes, seal them with protect and write them to a newly created file. Either way it returns the
 * unsealed bytes.
 */
#include <windows.h>
#include <dpapi.h>

#include <span>
#include <string>

#include "base/crypto.h"
#include "platform/env.h"
#include "platform/filesystem.h"
#include "platform/user_secret.h"

namespace otx::platform {
namespace {

// A sealed secret is the secret plus DPAPI's header: a few hundred bytes.
constexpr std::uint64_t kSealedLimit = 64 * 1024;

// Only the same user on the same machine can unprotect what this protects.
Result<std::string> protect(const std::string& data, bool seal) {
  // DATA_BLOB holds a non-const pointer, hence the casts; the string is only passed in as input.
  DATA_BLOB in{static_cast<DWORD>(data.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(data.data()))};
  DATA_BLOB out{};
  const BOOL ok = seal ? ::CryptProtectData(&in, L"OTX", nullptr, nullptr, nullptr,
                                            CRYPTPROTECT_UI_FORBIDDEN, &out)
                       : ::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                              CRYPTPROTECT_UI_FORBIDDEN, &out);
  if (!ok) return fail("data protection failed: error " + std::to_string(::GetLastError()));
  // The result is copied out before DPAPI's buffer is zeroed and released with LocalFree, so no
  // plain secret is left behind in freed memory.
  std::string result(reinterpret_cast<const char*>(out.pbData), out.cbData);
  ::SecureZeroMemory(out.pbData, out.cbData);
  ::LocalFree(out.pbData);
  return result;
}

}  // namespace

Result<std::string> userSecretFolder() {
  auto base = getEnv("LOCALAPPDATA");
  if (!base || base->empty()) return fail("LOCALAPPDATA is not set");
  return *base + "\\OTX";
}

Result<std::string> userSecret(const std::string& folder, const std::string& name, std::size_t size) {
  if (auto made = makeDirectories(folder, 0700); !made) return fail(made.error());
  const std::string path = folder + "\\" + name;
  if (auto sealed = readFile(path, kSealedLimit)) {
    auto secret = protect(*sealed, false);
    if (!secret) return fail(secret.error());
    // A file that unseals to another length is refused rather than used.
    if (secret->size() != size) return fail(path + ": damaged");
    return secret;
  } else if (!isError(sealed.error(), kNotExist)) {
    return fail(sealed.error());
  }
  auto fresh = crypto::randomBytes(size);
  if (!fresh) return fail(fresh.error());
  auto sealed = protect(*fresh, true);
  if (!sealed) return fail(sealed.error());
  auto out = createNewFile(path, 0600);
  if (!out) return fail(out.error());
  auto st = (*out)->write(std::as_bytes(std::span(sealed->data(), sealed->size())));
  if (st) st = (*out)->close();
  if (!st) return fail(st.error());
  return fresh;
}

}  // namespace otx::platform
