#pragma once
// Every function of SshApi beside the libssh function it is bound to: one
// list for each way a platform binds them (opened at run time, or linked).
//
//   #define BIND(member, function) ...
//   OTX_SSH_API_FUNCTIONS(BIND)

#define OTX_SSH_API_FUNCTIONS(X)                                   \
  X(init, ssh_init)                                                \
  X(setLogLevel, ssh_set_log_level)                                \
  X(setLogCallback, ssh_set_log_callback)                          \
  X(newSession, ssh_new)                                           \
  X(freeSession, ssh_free)                                         \
  X(optionsSet, ssh_options_set)                                   \
  X(connect, ssh_connect)                                          \
  X(disconnect, ssh_disconnect)                                    \
  X(isConnected, ssh_is_connected)                                 \
  X(getError, ssh_get_error)                                       \
  X(getServerPublickey, ssh_get_server_publickey)                  \
  X(getPublickeyHash, ssh_get_publickey_hash)                      \
  X(cleanPubkeyHash, ssh_clean_pubkey_hash)                        \
  X(getFingerprintHash, ssh_get_fingerprint_hash)                  \
  X(stringFreeChar, ssh_string_free_char)                          \
  X(keyType, ssh_key_type)                                         \
  X(keyTypeToChar, ssh_key_type_to_char)                           \
  X(keyFree, ssh_key_free)                                         \
  X(pkiImportPrivkeyBase64, ssh_pki_import_privkey_base64)         \
  X(userauthPublickey, ssh_userauth_publickey)                     \
  X(userauthPassword, ssh_userauth_password)                       \
  X(userauthList, ssh_userauth_list)                               \
  X(channelNew, ssh_channel_new)                                   \
  X(channelOpenSession, ssh_channel_open_session)                  \
  X(channelRequestExec, ssh_channel_request_exec)                  \
  X(channelWrite, ssh_channel_write)                               \
  X(channelSendEof, ssh_channel_send_eof)                          \
  X(channelRequestSendSignal, ssh_channel_request_send_signal)     \
  X(channelClose, ssh_channel_close)                               \
  X(channelFree, ssh_channel_free)                                 \
  X(setChannelCallbacks, ssh_set_channel_callbacks)                \
  X(removeChannelCallbacks, ssh_remove_channel_callbacks)          \
  X(eventNew, ssh_event_new)                                       \
  X(eventAddSession, ssh_event_add_session)                        \
  X(eventRemoveSession, ssh_event_remove_session)                  \
  X(eventDopoll, ssh_event_dopoll)                                 \
  X(eventFree, ssh_event_free)
