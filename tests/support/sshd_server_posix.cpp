/*
 * Runs a throwaway OpenSSH server for tests. start() makes a random folder, prepare() generates
 * four ed25519 keys with ssh-keygen, writes authorized_keys and makes sure the
 * privilege-separation folder exists, then launch() writes a config for a fresh loopback port and
 * runs sshd. A reader thread drains sshd's output into log_ under mutex_ until the output ends or
 * stopping_ is set. stop() kills sshd's descendants, then sshd, then joins the reader; launch()
 * calls it first, so a retry or the destructor always starts from no process and no thread.
 */
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "support/loopback_ports.h"
#include "support/sshd_server.h"

namespace otx::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kPrivilegeSeparationFolder = "/run/sshd";
// How long launch() waits for the port to accept connections or for sshd to end.
constexpr auto kStartPatience = std::chrono::seconds(30);

// Draws up to 100 random names under the system temp folder; create_directory returns false when
// the name already exists, so a collision just draws again.
Result<std::string> makeFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = fs::temp_directory_path() / ("otx-sshd-" + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(folder, ec)) return folder.string();
  }
  return fail(Error("cannot make a temporary folder for sshd"));
}

// A failure to run is wrapped with the program's name; a nonzero exit becomes an error carrying
// the program's combined output.
Status run(const std::string& program, const std::vector<std::string>& args) {
  auto ran = platform::runCollect(program, args);
  if (!ran) return failWrap(program, ran.error());
  if (ran->exitCode != 0) return fail(Error(program + " failed: " + ran->output));
  return {};
}

// An empty passphrase gives an unlocked key; -q keeps ssh-keygen quiet so only errors reach the
// output.
Status makeKey(const std::string& path, const std::string& passphrase) {
  return run("ssh-keygen", {"-q", "-t", "ed25519", "-N", passphrase, "-C", "otx-test", "-f", path});
}

// The whole file; empty when it cannot be read (a process's entry in /proc
// may go while it is read).
std::string readText(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    // Appends block by block until fread returns zero, at end of file or on a read error.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// Every process below `pid`, found through the process tree: the servers sshd
// starts for each connection leave its process group.
std::vector<long> descendantsOf(long pid) {
  std::vector<long> found;
  std::error_code ec;
  // Each thread of the process has its own children file, so walking every task finds children
  // started by any thread. A vanished /proc entry sets ec and ends the walk with what was found.
  // Each child is followed by its own descendants, depth first.
  for (fs::directory_iterator task("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && task != end;
       task.increment(ec)) {
    std::istringstream children(readText((task->path() / "children").string()));
    for (long child = 0; children >> child;) {
      found.push_back(child);
      for (long below : descendantsOf(child)) found.push_back(below);
    }
  }
  return found;
}

}  // namespace

Result<std::unique_ptr<SshdServer>> SshdServer::start() {
  auto folder = makeFolder();
  if (!folder) return fail(folder.error());
  std::unique_ptr<SshdServer> server(new SshdServer(*folder));
  if (Status prepared = server->prepare(); !prepared) return fail(prepared.error());
  // The free port may be taken by someone else before sshd binds it.
  Status launched;
  // At most three launches, retried only when sshd logged that the port was taken; any other
  // failure stops at once. Each launch() stops the previous attempt and picks a new port.
  for (int attempt = 0; attempt < 3; ++attempt) {
    launched = server->launch();
    if (launched || server->log().find("Address already in use") == std::string::npos) break;
  }
  if (!launched) return fail(launched.error());
  return server;
}

Status SshdServer::prepare() {
  // Host key, two authorized client keys (the second locked with a passphrase), and a fourth key
  // that is never authorized so that login with it is refused.
  for (const auto& [path, passphrase] : {std::pair{hostKeyPath(), std::string()},
                                         {clientKeyPath(), std::string()},
                                         {lockedClientKeyPath(), lockedClientKeyPassphrase()},
                                         {wrongClientKeyPath(), std::string()}}) {
    if (Status made = makeKey(path, passphrase); !made) return made;
  }
  // Only the client and locked public keys go in; the wrong key stays out.
  std::ofstream(folder_ + "/authorized_keys")
      << readText(clientKeyPath() + ".pub") << readText(lockedClientKeyPath() + ".pub");
  std::error_code ec;
  // Made only when missing, with mode 0755.
  if (!fs::is_directory(kPrivilegeSeparationFolder, ec)) {
    fs::create_directories(kPrivilegeSeparationFolder, ec);
    fs::permissions(kPrivilegeSeparationFolder, fs::perms(0755), ec);
    if (ec) return fail(Error(std::string("cannot make ") + kPrivilegeSeparationFolder + ": " + ec.message()));
  }
  return {};
}

Status SshdServer::launch() {
  // Stops any earlier attempt first: assigning a new thread to reader_ while it is still joinable
  // would call std::terminate.
  stop();
  port_ = unusedLoopbackPort();
  const std::string config = folder_ + "/sshd_config";
  // StrictModes no keeps sshd from refusing the key files over their owner or modes; with UsePAM,
  // passwords and keyboard-interactive off, public keys are the only way in.
  std::ofstream(config) << "ListenAddress 127.0.0.1:" << port_ << "\n"
                        << "HostKey " << hostKeyPath() << "\n"
                        << "AuthorizedKeysFile " << folder_ << "/authorized_keys\n"
                        << "PidFile " << folder_ << "/sshd.pid\n"
                        << "StrictModes no\n"
                        << "UsePAM no\n"
                        << "PasswordAuthentication no\n"
                        << "KbdInteractiveAuthentication no\n"
                        << "PermitRootLogin prohibit-password\n";
  {
    // Cleared so that log() and ended() describe this attempt only; start() searches this log for
    // the port clash.
    const std::lock_guard lock(mutex_);
    log_.clear();
    ended_ = stopping_ = false;
  }
  // -D keeps sshd in the foreground so the Process object tracks it, and -e sends its log to
  // stderr, read through the combined pipe.
  sshd_ = std::make_unique<platform::Process>(platform::ProcessOptions{
      .program = kSshd, .args = {"-D", "-e", "-f", config}, .workdir = {}, .ownGroup = false, .endWithParent = true});
  auto output = sshd_->combinedOutputPipe();
  if (!output) return failWrap("sshd's output", output.error());
  if (Status started = sshd_->start(); !started) return failWrap("start sshd", started.error());
  // Drained all along: sshd writes a line per connection, and a full pipe
  // would stop it.
  reader_ = std::thread([this, pipe = std::move(*output)]() mutable {
    char buffer[4096];
    for (;;) {
      // An error or a zero count ends the output; an empty count means nothing came in 100 ms.
      // That timeout bounds how long stop() waits for the reader to see stopping_.
      auto got = pipe.readFor(buffer, std::chrono::milliseconds(100));
      const std::lock_guard lock(mutex_);
      if (!got || (*got && **got == 0)) {
        ended_ = true;
        return;
      }
      if (*got) log_.append(buffer, **got);
      if (stopping_) return;
    }
  });
  // Ready when the port accepts or sshd already ended; ended() is checked again because either
  // makes the wait succeed.
  const bool ready = waitUntil([this] { return ended() || loopbackPortAccepts(port_); }, kStartPatience);
  if (ready && !ended()) return {};
  const std::string why = ready ? "sshd ended at start" : "sshd did not accept connections in time";
  // Stopped before the failure is returned so that no process or thread outlives the attempt; the
  // log is read afterwards, with all the reader got.
  stop();
  return fail(Error(why + ": " + log()));
}

bool SshdServer::ended() const {
  const std::lock_guard lock(mutex_);
  return ended_;
}

std::string SshdServer::log() const {
  const std::lock_guard lock(mutex_);
  return log_;
}

void SshdServer::stop() {
  if (sshd_ && sshd_->started()) {
    // Descendants are listed while sshd still lives, because its per-connection servers leave its
    // process group and a kill of sshd alone would leave them running.
    for (long pid : descendantsOf(sshd_->id())) ::kill(static_cast<pid_t>(pid), SIGKILL);
    (void)sshd_->kill();
    (void)sshd_->wait();
  }
  sshd_.reset();
  // Set only after sshd is gone; the reader sees either the end of output or this flag within one
  // timed read.
  if (reader_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    reader_.join();
  }
}

SshdServer::~SshdServer() {
  stop();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(folder_, ec);
}

std::string SshdServer::userName() {
  // Empty when the effective user has no passwd entry.
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : "";
}

Result<std::string> SshdServer::expectedFingerprint() const {
  auto listed = platform::runCollect("ssh-keygen", {"-lf", hostKeyPath() + ".pub"});
  if (!listed) return failWrap("ssh-keygen -lf", listed.error());
  // "256 SHA256:... otx-test (ED25519)"
  std::istringstream fields(listed->output);
  std::string bits, fingerprint;
  if (listed->exitCode != 0 || !(fields >> bits >> fingerprint)) {
    return fail(Error("ssh-keygen -lf failed: " + listed->output));
  }
  return fingerprint;
}

}  // namespace otx::testing
