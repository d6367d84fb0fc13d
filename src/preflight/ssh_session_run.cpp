#include <libssh/callbacks.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "preflight/ssh_session_impl.h"

namespace otx::preflight {

namespace {

// What the channel's callbacks gathered while the command ran.
struct Gathered {
  std::size_t limit = 0;
  CommandOutput result;
  bool eof = false;
  bool closed = false;
  bool exited = false;
  std::string signal;  // set when the command was ended by a signal

  void keep(std::string& stream, const char* data, std::size_t size) {
    const std::size_t room = limit - std::min(limit, stream.size());
    if (size > room) result.truncated = true;
    stream.append(data, std::min(size, room));
  }
  // The server sends the exit status (or signal) and EOF before it closes.
  bool finished() const { return closed || (eof && (exited || !signal.empty())); }
};

Gathered& gathered(void* userdata) { return *static_cast<Gathered*>(userdata); }

int onData(ssh_session, ssh_channel, void* data, uint32_t length, int isStderr, void* userdata) {
  Gathered& g = gathered(userdata);
  // Everything is taken, kept or not, so the server is never held up.
  g.keep(isStderr != 0 ? g.result.errorOutput : g.result.output, static_cast<const char*>(data), length);
  return static_cast<int>(length);
}
void onEof(ssh_session, ssh_channel, void* userdata) { gathered(userdata).eof = true; }
void onClose(ssh_session, ssh_channel, void* userdata) { gathered(userdata).closed = true; }
void onExitStatus(ssh_session, ssh_channel, int status, void* userdata) {
  gathered(userdata).exited = true;
  gathered(userdata).result.exitStatus = status;
}
void onExitSignal(ssh_session, ssh_channel, const char* signal, int, const char*, const char*, void* userdata) {
  gathered(userdata).signal = signal != nullptr && *signal != '\0' ? signal : "(unnamed)";
}

struct ChannelEnd {
  const SshApi* api;
  ssh_channel_callbacks callbacks;
  void operator()(ssh_channel channel) const {
    // A channel the server has not closed yet (its command still runs)
    // outlives ssh_channel_free inside libssh, and would call back into this
    // run's stack when the server closes it later.
    api->removeChannelCallbacks(channel, callbacks);
    api->channelClose(channel);
    api->channelFree(channel);
  }
};

struct EventEnd {
  const SshApi* api;
  ssh_session session;
  void operator()(ssh_event event) const {
    api->eventRemoveSession(event, session);
    api->eventFree(event);
  }
};

}  // namespace

Result<CommandOutput> SshSession::run(const std::string& command, std::chrono::milliseconds timeout,
                                      std::size_t maxOutputBytes, const std::string& input) {
  if (!impl_) return fail(sessionMovedAway());
  Impl& s = *impl_;
  const SshApi& api = s.api;
  const std::string what = "running a command on " + s.where();
  if (s.canceller.cancelled()) return failWrap(what, platform::kCancelled);
  const auto started = SshClock::now();
  const auto deadline = started + timeout;

  // Declared before the channel, so they outlive it.
  Gathered gathered;
  gathered.limit = maxOutputBytes;
  ssh_channel_callbacks_struct callbacks{};
  callbacks.userdata = &gathered;
  callbacks.channel_data_function = onData;
  callbacks.channel_eof_function = onEof;
  callbacks.channel_close_function = onClose;
  callbacks.channel_exit_status_function = onExitStatus;
  callbacks.channel_exit_signal_function = onExitSignal;
  ssh_callbacks_init(&callbacks);

  const std::unique_ptr<ssh_channel_struct, ChannelEnd> channel(api.channelNew(s.session),
                                                                ChannelEnd{&api, &callbacks});
  if (!channel) return fail(Error(what + " failed: " + api.getError(s.session)));
  api.setChannelCallbacks(channel.get(), &callbacks);
  if (api.channelOpenSession(channel.get()) != SSH_OK ||
      api.channelRequestExec(channel.get(), command.c_str()) != SSH_OK) {
    return fail(s.failure(what, started, s.target.timeout));
  }
  // What the command is given (a password for sudo: never on its command
  // line), then the end of its input: a command that reads on ends instead
  // of waiting for the timeout.
  if (!input.empty() &&
      api.channelWrite(channel.get(), input.data(), static_cast<std::uint32_t>(input.size())) == SSH_ERROR) {
    return fail(s.failure(what, started, s.target.timeout));
  }
  api.channelSendEof(channel.get());

  const std::unique_ptr<ssh_event_struct, EventEnd> event(api.eventNew(), EventEnd{&api, s.session});
  if (!event || api.eventAddSession(event.get(), s.session) != SSH_OK) {
    return fail(Error(what + " failed: libssh could not watch the connection"));
  }
  while (!gathered.finished()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SshClock::now()).count();
    if (left <= 0) {
      // Left running, it would hold the server's session until it ends.
      api.channelRequestSendSignal(channel.get(), "KILL");
      return failWrap(what + " failed, it did not end within " + describeDuration(timeout), platform::kTimedOut);
    }
    const int polled = api.eventDopoll(event.get(), static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (s.canceller.cancelled()) return failWrap(what, platform::kCancelled);
    // A lost connection need not be an error of the poll, which would then
    // return at once every time.
    if (polled == SSH_ERROR || api.isConnected(s.session) == 0) {
      return fail(Error(what + " failed: " + api.getError(s.session)));
    }
  }
  if (!gathered.signal.empty()) {
    return fail(Error("the command run on " + s.where() + " was ended by signal " + gathered.signal));
  }
  if (!gathered.exited) return fail(Error(what + " failed: the server reported no exit status"));
  return std::move(gathered.result);
}

}  // namespace otx::preflight
