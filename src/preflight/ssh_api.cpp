/*
 * Gives the process one table of libssh entry points. Compile-time checks tie each hand-typed
 * SshApi entry to libssh's own declaration. sshApi loads the library by name on its first call,
 * runs its init and silences its logging. Every later call then returns that same table, or the
 * same error, without loading again.
 */
#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <mutex>
#include <optional>
#include <type_traits>

#include "preflight/ssh_api.h"

namespace otx::preflight {

namespace {

// The table is typed by hand (see ssh_api.h); these catch a slip against
// libssh's own declarations. Entries with enum parameters take int instead.
template <class Entry, class Declared>
constexpr bool kSameSignature = std::is_same_v<Entry, Declared>;

// A mismatch with the libssh headers in use fails the build here, instead of calling through a
// mistyped pointer at run time; only the entries listed here are compared.
static_assert(kSameSignature<decltype(SshApi::init), decltype(&::ssh_init)>);
static_assert(kSameSignature<decltype(SshApi::setLogLevel), decltype(&::ssh_set_log_level)>);
static_assert(kSameSignature<decltype(SshApi::setLogCallback), decltype(&::ssh_set_log_callback)>);
static_assert(kSameSignature<decltype(SshApi::newSession), decltype(&::ssh_new)>);
static_assert(kSameSignature<decltype(SshApi::freeSession), decltype(&::ssh_free)>);
static_assert(kSameSignature<decltype(SshApi::connect), decltype(&::ssh_connect)>);
static_assert(kSameSignature<decltype(SshApi::disconnect), decltype(&::ssh_disconnect)>);
static_assert(kSameSignature<decltype(SshApi::isConnected), decltype(&::ssh_is_connected)>);
static_assert(kSameSignature<decltype(SshApi::getError), decltype(&::ssh_get_error)>);
static_assert(kSameSignature<decltype(SshApi::getServerPublickey), decltype(&::ssh_get_server_publickey)>);
static_assert(kSameSignature<decltype(SshApi::cleanPubkeyHash), decltype(&::ssh_clean_pubkey_hash)>);
static_assert(kSameSignature<decltype(SshApi::stringFreeChar), decltype(&::ssh_string_free_char)>);
static_assert(kSameSignature<decltype(SshApi::keyFree), decltype(&::ssh_key_free)>);
static_assert(kSameSignature<decltype(SshApi::pkiImportPrivkeyBase64), decltype(&::ssh_pki_import_privkey_base64)>);
static_assert(kSameSignature<decltype(SshApi::userauthPublickey), decltype(&::ssh_userauth_publickey)>);
static_assert(kSameSignature<decltype(SshApi::userauthPassword), decltype(&::ssh_userauth_password)>);
static_assert(kSameSignature<decltype(SshApi::userauthList), decltype(&::ssh_userauth_list)>);
static_assert(kSameSignature<decltype(SshApi::channelNew), decltype(&::ssh_channel_new)>);
static_assert(kSameSignature<decltype(SshApi::channelOpenSession), decltype(&::ssh_channel_open_session)>);
static_assert(kSameSignature<decltype(SshApi::channelRequestExec), decltype(&::ssh_channel_request_exec)>);
static_assert(kSameSignature<decltype(SshApi::channelWrite), decltype(&::ssh_channel_write)>);
static_assert(kSameSignature<decltype(SshApi::channelSendEof), decltype(&::ssh_channel_send_eof)>);
static_assert(kSameSignature<decltype(SshApi::channelRequestSendSignal), decltype(&::ssh_channel_request_send_signal)>);
static_assert(kSameSignature<decltype(SshApi::channelClose), decltype(&::ssh_channel_close)>);
static_assert(kSameSignature<decltype(SshApi::channelFree), decltype(&::ssh_channel_free)>);
static_assert(kSameSignature<decltype(SshApi::setChannelCallbacks), decltype(&::ssh_set_channel_callbacks)>);
static_assert(kSameSignature<decltype(SshApi::removeChannelCallbacks), decltype(&::ssh_remove_channel_callbacks)>);
static_assert(kSameSignature<decltype(SshApi::eventNew), decltype(&::ssh_event_new)>);
static_assert(kSameSignature<decltype(SshApi::eventAddSession), decltype(&::ssh_event_add_session)>);
static_assert(kSameSignature<decltype(SshApi::eventRemoveSession), decltype(&::ssh_event_remove_session)>);
static_assert(kSameSignature<decltype(SshApi::eventDopoll), decltype(&::ssh_event_dopoll)>);
static_assert(kSameSignature<decltype(SshApi::eventFree), decltype(&::ssh_event_free)>);

// Where libssh's log lines go: nowhere. They can carry what a login sent.
void discardLog(int, const char*, const char*, void*) {}

}  // namespace

Result<const SshApi*> sshApi() {
  // The flag and the table are function-local statics, so threads that make the first call at the
  // same time all wait for a single load.
  static std::once_flag once;
  // Loaded once and never unloaded, not even at exit (as libcurl): threads
  // that ran the library's code keep references to its thread-local storage.
  static auto& loaded = *new std::optional<Result<SshApi>>();
  // A failed load is stored as well, so it is not retried on later calls.
  std::call_once(once, [] {
    auto api = loadSshApi(sshLibraryNames());
    if (api) {
      // A library that loads but whose init does not return SSH_OK is replaced by an error, so
      // callers never receive a table that was not set up.
      if (api->init() != SSH_OK) {
        api = fail("libssh could not be set up");
      } else {
        // Silenced before any session exists: LIBSSH_DEBUG in the environment
        // would otherwise turn libssh's logging on.
        api->setLogCallback(discardLog);
        api->setLogLevel(SSH_LOG_NOLOG);
      }
    }
    // The Result, success or failure, is kept for the life of the process.
    loaded.emplace(std::move(api));
  });
  // Later calls build a new failure from the stored error, or return the address of the stored
  // table, which stays valid because it is never destroyed.
  if (!*loaded) return fail(loaded->error());
  return &loaded->value();
}

}  // namespace otx::preflight
