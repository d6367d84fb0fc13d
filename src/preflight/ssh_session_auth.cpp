/*
 * Logs an SshSession in with a private key file or a password. A key is read from disk under a
 * size limit, imported through libssh with a passphrase callback that tells an encrypted key from
 * an unreadable one, then offered to the server. Both methods hand libssh's result to one function
 * that turns denial, partial success and other errors into operator-worded messages. On a refusal
 * it asks the server which methods it accepts.
 */
#include <cstring>
#include <memory>
#include <utility>

#include "platform/filesystem.h"
#include "preflight/ssh_session_impl.h"

namespace otx::preflight {

namespace {

// Far above any private key: a 16384-bit RSA key in PEM is about 12 KB.
constexpr std::uint64_t kPrivateKeyFileLimit = 64 * 1024;

// libssh asks for a key's passphrase through a callback, only for a key that
// has one; being asked is how an encrypted key is told from a damaged one.
struct PassphraseRequest {
  // Refers to the caller's string; the request lives only for the one import call.
  const std::string& passphrase;
  bool asked = false;
};

int supplyPassphrase(const char*, char* buffer, std::size_t length, int, int, void* userdata) {
  auto& request = *static_cast<PassphraseRequest*>(userdata);
  request.asked = true;
  // Returns -1 when there is no passphrase or when it would not fit with its terminating NUL; for
  // example, a 10-byte passphrase needs a length of at least 11.
  if (request.passphrase.empty() || request.passphrase.size() >= length) return -1;
  std::memcpy(buffer, request.passphrase.data(), request.passphrase.size());
  buffer[request.passphrase.size()] = '\0';
  return 0;
}

using KeyHandle = std::unique_ptr<ssh_key_struct, void (*)(ssh_key)>;

Result<KeyHandle> loadPrivateKey(const SshApi& api, const std::string& path, const std::string& passphrase) {
  auto text = platform::readFile(path, kPrivateKeyFileLimit);
  if (!text) {
    if (isError(text.error(), platform::kNotExist)) {
      // Only the not-found case names the path; other read errors are wrapped as they come.
      return failWrap("the private key " + path + " cannot be read", platform::kNotExist);
    }
    return failWrap("the private key cannot be read", text.error());
  }
  PassphraseRequest request{passphrase};
  ssh_key key = nullptr;
  // No passphrase is passed directly; only the callback supplies it, and being called is what sets
  // request.asked.
  const int imported = api.pkiImportPrivkeyBase64(text->c_str(), nullptr, supplyPassphrase, &request, &key);
  if (imported != SSH_OK) {
    if (request.asked && passphrase.empty()) {
      return fail(Error("the private key " + path + " is protected by a passphrase, and none was given"));
    }
    if (request.asked) return fail(Error("the passphrase given for the private key " + path + " is wrong"));
    return fail(Error("the private key " + path + " cannot be read: it is not a private key in a form libssh reads"));
  }
  // The handle frees the key through keyFree once the login attempt is over.
  return KeyHandle(key, api.keyFree);
}

// The login methods a server offers, as SSH names them.
std::string methodNames(int methods) {
  static constexpr std::pair<int, const char*> kNames[] = {
      {SSH_AUTH_METHOD_PUBLICKEY, "publickey"},
      {SSH_AUTH_METHOD_PASSWORD, "password"},
      {SSH_AUTH_METHOD_INTERACTIVE, "keyboard-interactive"},
      {SSH_AUTH_METHOD_HOSTBASED, "hostbased"},
      {SSH_AUTH_METHOD_GSSAPI_MIC, "gssapi-with-mic"},
  };
  std::string names;
  for (const auto& [bit, name] : kNames) {
    if ((methods & bit) == 0) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  // For example, offered = PUBLICKEY|PASSWORD gives "publickey, password", and a value with none
  // of these bits gives "none".
  return names.empty() ? "none" : names;
}

struct LoginMethod {
  int bit;              // SSH_AUTH_METHOD_*
  const char* kind;     // "key", "password"
  std::string refused;  // the text when the server says no
};

Status loginOutcome(SshSession::Impl& s, int result, const LoginMethod& method, SshClock::time_point started) {
  const std::string& user = s.target.user;
  switch (result) {
    case SSH_AUTH_SUCCESS: return {};
    case SSH_AUTH_DENIED: {
      // The method list is fetched only after a denial, to tell a method the server does not
      // accept from credentials it rejected.
      const int offered = s.api.userauthList(s.session, nullptr);
      if ((offered & method.bit) == 0) {
        return fail(Error("the server at " + s.where() + " does not accept " + method.kind + " logins for user " +
                          user + " (it accepts: " + methodNames(offered) + ")"));
      }
      return fail(Error(method.refused));
    }
    case SSH_AUTH_PARTIAL:
      return fail(Error("the server at " + s.where() + " accepted the " + method.kind + " for user " + user +
                        " but asks for a further login step (" + methodNames(s.api.userauthList(s.session, nullptr)) +
                        "), which these checks do not make"));
    // Any other result becomes a failure built by the session from the time since `started` and
    // the login timeout.
    default: return fail(s.failure("logging in to " + s.where() + " as " + user, started, s.target.timeout));
  }
}

}  // namespace

Status SshSession::authenticateWithKey(const std::string& privateKeyPath, const std::string& passphrase) {
  if (!impl_) return fail(sessionMovedAway());
  Impl& s = *impl_;
  // A cancelled session fails before the key file is even read.
  if (s.canceller.cancelled()) return failWrap("logging in to " + s.where(), platform::kCancelled);
  auto key = loadPrivateKey(s.api, privateKeyPath, passphrase);
  if (!key) return fail(key.error());
  const auto started = SshClock::now();
  // The clock starts after the key is loaded, so reading the file does not count against the login
  // timeout.
  const int result = s.api.userauthPublickey(s.session, nullptr, key->get());
  return loginOutcome(
      s, result, {SSH_AUTH_METHOD_PUBLICKEY, "key", "the server refused the key for user " + s.target.user}, started);
}

Status SshSession::authenticateWithPassword(const std::string& password) {
  if (!impl_) return fail(sessionMovedAway());
  Impl& s = *impl_;
  if (s.canceller.cancelled()) return failWrap("logging in to " + s.where(), platform::kCancelled);
  const auto started = SshClock::now();
  const int result = s.api.userauthPassword(s.session, nullptr, password.c_str());
  return loginOutcome(
      s, result, {SSH_AUTH_METHOD_PASSWORD, "password", "the password was refused for user " + s.target.user}, started);
}

}  // namespace otx::preflight
