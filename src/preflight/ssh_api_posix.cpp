#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <array>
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

std::span<const char* const> sshLibraryNames() {
  // The versioned name: the runtime package ships it, the -dev package only
  // adds the unversioned link.
  static constexpr std::array<const char*, 1> kNames{"libssh.so.4"};
  return kNames;
}

Result<SshApi> loadSshApi(std::span<const char* const> names) {
  auto library = platform::DynamicLibrary::open(names);
  if (!library) {
    return failWrap("SSH checks need libssh, which is not installed (on Debian and Ubuntu: the package libssh-4)",
                    library.error());
  }
  SshApi api;
  api.library = std::make_shared<platform::DynamicLibrary>(std::move(*library));
  const platform::DynamicLibrary& lib = *api.library;
  for (const Status& bound : {
           lib.bind("ssh_init", api.init),
           lib.bind("ssh_set_log_level", api.setLogLevel),
           lib.bind("ssh_set_log_callback", api.setLogCallback),
           lib.bind("ssh_new", api.newSession),
           lib.bind("ssh_free", api.freeSession),
           lib.bind("ssh_options_set", api.optionsSet),
           lib.bind("ssh_connect", api.connect),
           lib.bind("ssh_disconnect", api.disconnect),
           lib.bind("ssh_is_connected", api.isConnected),
           lib.bind("ssh_get_error", api.getError),
           lib.bind("ssh_get_server_publickey", api.getServerPublickey),
           lib.bind("ssh_get_publickey_hash", api.getPublickeyHash),
           lib.bind("ssh_clean_pubkey_hash", api.cleanPubkeyHash),
           lib.bind("ssh_get_fingerprint_hash", api.getFingerprintHash),
           lib.bind("ssh_string_free_char", api.stringFreeChar),
           lib.bind("ssh_key_type", api.keyType),
           lib.bind("ssh_key_type_to_char", api.keyTypeToChar),
           lib.bind("ssh_key_free", api.keyFree),
           lib.bind("ssh_pki_import_privkey_base64", api.pkiImportPrivkeyBase64),
           lib.bind("ssh_userauth_publickey", api.userauthPublickey),
           lib.bind("ssh_userauth_password", api.userauthPassword),
           lib.bind("ssh_userauth_list", api.userauthList),
           lib.bind("ssh_channel_new", api.channelNew),
           lib.bind("ssh_channel_open_session", api.channelOpenSession),
           lib.bind("ssh_channel_request_exec", api.channelRequestExec),
           lib.bind("ssh_channel_write", api.channelWrite), lib.bind("ssh_channel_send_eof", api.channelSendEof),
           lib.bind("ssh_channel_request_send_signal", api.channelRequestSendSignal),
           lib.bind("ssh_channel_close", api.channelClose),
           lib.bind("ssh_channel_free", api.channelFree),
           lib.bind("ssh_set_channel_callbacks", api.setChannelCallbacks),
           lib.bind("ssh_remove_channel_callbacks", api.removeChannelCallbacks),
           lib.bind("ssh_event_new", api.eventNew),
           lib.bind("ssh_event_add_session", api.eventAddSession),
           lib.bind("ssh_event_remove_session", api.eventRemoveSession),
           lib.bind("ssh_event_dopoll", api.eventDopoll),
           lib.bind("ssh_event_free", api.eventFree),
       }) {
    if (!bound) return failWrap("the libssh found cannot serve the SSH checks", bound.error());
  }
  return api;
}

Result<const SshApi*> sshApi() {
  static std::once_flag once;
  // Loaded once and never unloaded, not even at exit (as libcurl): threads
  // that ran the library's code keep references to its thread-local storage.
  static auto& loaded = *new std::optional<Result<SshApi>>();
  std::call_once(once, [] {
    auto api = loadSshApi(sshLibraryNames());
    if (api) {
      if (api->init() != SSH_OK) {
        api = fail("libssh could not be set up");
      } else {
        // Silenced before any session exists: LIBSSH_DEBUG in the environment
        // would otherwise turn libssh's logging on.
        api->setLogCallback(discardLog);
        api->setLogLevel(SSH_LOG_NOLOG);
      }
    }
    loaded.emplace(std::move(api));
  });
  if (!*loaded) return fail(loaded->error());
  return &loaded->value();
}

}  // namespace otx::preflight
