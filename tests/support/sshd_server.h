#pragma once
// A real OpenSSH server for tests: /usr/sbin/sshd on a free port of 127.0.0.1,
// run from a fresh temporary folder with throwaway keys, letting in the user
// who runs the tests with the authorized client keys below and nothing else
// (no password, no keyboard-interactive login). Linux only.
//
//   static std::unique_ptr<SshdServer> server;   // one per test suite
//   auto started = SshdServer::start();
//   if (!started) GTEST_SKIP() << started.error().message();
//
// sshd needs its privilege-separation folder /run/sshd, which the package's
// boot-time set-up makes; start() makes it when it is missing.

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/error.h"
#include "platform/process.h"

namespace otx::testing {

class SshdServer {
 public:
  // Makes the keys and the configuration, starts sshd and waits until its
  // port accepts connections. The error says why it could not start, with
  // what sshd printed.
  static Result<std::unique_ptr<SshdServer>> start();
  // Ends sshd and every process it started, waits for them and removes the
  // folder.
  ~SshdServer();
  SshdServer(const SshdServer&) = delete;
  SshdServer& operator=(const SshdServer&) = delete;

  int port() const { return port_; }
  // The server's temporary folder; the tests' remote commands may use it too.
  const std::string& folder() const { return folder_; }
  // Private key files; each public key is the same path with ".pub".
  std::string hostKeyPath() const { return folder_ + "/host_ed25519"; }
  std::string clientKeyPath() const { return folder_ + "/client_ed25519"; }
  std::string lockedClientKeyPath() const { return folder_ + "/locked_ed25519"; }
  std::string wrongClientKeyPath() const { return folder_ + "/wrong_ed25519"; }
  // The passphrase of lockedClientKeyPath(); both client keys are authorized.
  static std::string lockedClientKeyPassphrase() { return "otx test passphrase"; }
  // The user the server lets in: the one running the tests.
  static std::string userName();
  // The host key's fingerprint as `ssh-keygen -lf` prints it ("SHA256:...").
  Result<std::string> expectedFingerprint() const;
  // What sshd has printed so far.
  std::string log() const;

 private:
  explicit SshdServer(std::string folder) : folder_(std::move(folder)) {}
  Status prepare();
  Status launch();
  bool ended() const;
  void stop();

  std::string folder_;
  int port_ = 0;
  std::unique_ptr<platform::Process> sshd_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string log_;
  bool ended_ = false;     // sshd's output reached its end
  bool stopping_ = false;  // the reader is to give up
};

}  // namespace otx::testing
