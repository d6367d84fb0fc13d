#pragma once
// libssh, as the SSH checks call it.
//
// On Linux (and other POSIX systems) it is opened while the program runs, the
// first time a host is logged in to. Only the SSH checks need libssh, and
// libssh brings libcrypto and GSSAPI's libraries with it. Linking it would
// make every command, `otx --version` included, pay for loading them at
// start; opening it on first use costs nothing until a check logs in, and a
// machine without it still runs every other command. On Windows it is linked
// into the program, with mbedTLS as its crypto (scripts/windows-deps), so the
// .exe stays self-contained.
//
// Call libssh through this table, never directly. The table keeps libssh's
// types opaque so that this header does not need libssh's: handles are
// pointers to the structs libssh declares (incomplete here, so in a file that
// includes <libssh/libssh.h> as well they are libssh's own handle types), and
// enum parameters and results are plain int, which is how C passes them.
// ssh_api.cpp checks every signature that has no enum against libssh's header
// at compile time; ssh_api_functions.h lists which function binds each entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/error.h"
#include "platform/dynamic_library.h"

struct ssh_session_struct;
struct ssh_key_struct;
struct ssh_channel_struct;
struct ssh_event_struct;
struct ssh_channel_callbacks_struct;

namespace otx::preflight {

// The libssh functions the program uses, bound from the opened library (or,
// on Windows, the linked one).
struct SshApi {
  using Session = ssh_session_struct*;
  using Key = ssh_key_struct*;
  using Channel = ssh_channel_struct*;
  using Event = ssh_event_struct*;
  using ChannelCallbacks = ssh_channel_callbacks_struct*;
  // ssh_auth_callback: supplies a private key's passphrase.
  using AuthCallback = int (*)(const char* prompt, char* buffer, std::size_t length, int echo, int verify,
                               void* userdata);
  // ssh_logging_callback.
  using LogCallback = void (*)(int priority, const char* function, const char* text, void* userdata);

  int (*init)() = nullptr;
  int (*setLogLevel)(int level) = nullptr;
  int (*setLogCallback)(LogCallback callback) = nullptr;

  Session (*newSession)() = nullptr;
  void (*freeSession)(Session session) = nullptr;
  int (*optionsSet)(Session session, int option, const void* value) = nullptr;  // enum ssh_options_e
  int (*connect)(Session session) = nullptr;
  void (*disconnect)(Session session) = nullptr;
  int (*isConnected)(Session session) = nullptr;
  const char* (*getError)(void* sessionOrObject) = nullptr;

  int (*getServerPublickey)(Session session, Key* key) = nullptr;
  int (*getPublickeyHash)(Key key, int type, unsigned char** hash, std::size_t* length) = nullptr;
  void (*cleanPubkeyHash)(unsigned char** hash) = nullptr;
  char* (*getFingerprintHash)(int type, unsigned char* hash, std::size_t length) = nullptr;
  void (*stringFreeChar)(char* text) = nullptr;
  int (*keyType)(Key key) = nullptr;  // enum ssh_keytypes_e
  const char* (*keyTypeToChar)(int type) = nullptr;
  void (*keyFree)(Key key) = nullptr;
  int (*pkiImportPrivkeyBase64)(const char* text, const char* passphrase, AuthCallback askPassphrase, void* userdata,
                                Key* key) = nullptr;

  int (*userauthPublickey)(Session session, const char* user, Key privateKey) = nullptr;
  int (*userauthPassword)(Session session, const char* user, const char* password) = nullptr;
  int (*userauthList)(Session session, const char* user) = nullptr;

  Channel (*channelNew)(Session session) = nullptr;
  int (*channelOpenSession)(Channel channel) = nullptr;
  int (*channelRequestExec)(Channel channel, const char* command) = nullptr;
  int (*channelWrite)(Channel channel, const void* data, std::uint32_t length) = nullptr;
  int (*channelSendEof)(Channel channel) = nullptr;
  int (*channelRequestSendSignal)(Channel channel, const char* signal) = nullptr;
  int (*channelClose)(Channel channel) = nullptr;
  void (*channelFree)(Channel channel) = nullptr;
  int (*setChannelCallbacks)(Channel channel, ChannelCallbacks callbacks) = nullptr;
  int (*removeChannelCallbacks)(Channel channel, ChannelCallbacks callbacks) = nullptr;

  Event (*eventNew)() = nullptr;
  int (*eventAddSession)(Event event, Session session) = nullptr;
  int (*eventRemoveSession)(Event event, Session session) = nullptr;
  int (*eventDopoll)(Event event, int timeoutMs) = nullptr;
  void (*eventFree)(Event event) = nullptr;

  // Keeps the library loaded for as long as the table is in use.
  std::shared_ptr<platform::DynamicLibrary> library;
};

// The file names libssh goes by on this platform, most specific first (none
// on Windows, where it is linked).
std::span<const char* const> sshLibraryNames();

// Opens the first library of `names` and binds every function of SshApi. The
// error says that the SSH checks need libssh and how to get it, with the
// loader's reason. On Windows: the linked functions, whatever `names` says.
Result<SshApi> loadSshApi(std::span<const char* const> names);

// The process's libssh: opened from sshLibraryNames() on the first call, with
// its logging silenced (nothing it would print, a secret included, reaches
// the terminal), the same table afterwards. A failure is remembered, so every
// later call reports it at once. Thread-safe.
Result<const SshApi*> sshApi();

}  // namespace otx::preflight
