/*
 * Drives a child program in a pseudo-terminal for tests. The constructor spawns the child. Each
 * read from the master is kept raw in output_ and fed to a VtScreen, and the screen's answers to
 * terminal queries are written back to the child. The waiting methods loop on readOnce against a
 * shrinking deadline, and send mixes writes with reads. The exit status is cached in status_, so
 * later waits and the destructor reuse it.
 */
#include "support/pty_driver.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "platform/pty.h"
#include "platform/tty.h"

namespace otx::testing {

using Clock = std::chrono::steady_clock;

PtyDriver::PtyDriver(Options options) : screen_(options.cols, options.rows) {
  // Sets the colours the emulated screen reports when the child asks for them.
  screen_.setReportedColors(options.background, options.foreground);
  platform::PtyOptions po;
  po.argv = options.argv;
  po.cols = options.cols;
  po.rows = options.rows;
  po.env = options.env;
  // TERM is added only when the caller set none, so a test can choose its own.
  if (std::none_of(po.env.begin(), po.env.end(), [](auto& e) { return e.first == "TERM"; })) {
    po.env.emplace_back("TERM", "xterm-256color");
  }
  po.workdir = options.workdir;
  auto child = platform::spawnInPty(po);
  if (!child) {
    ADD_FAILURE() << "starting " << (options.argv.empty() ? "" : options.argv[0]) << ": "
                  << child.error().message();
    // A failed start marks the driver closed, so reads return false and waits end at once. master_
    // and pid_ are left unset.
    closed_ = true;
    return;
  }
  master_ = child->masterFd;
  pid_ = child->pid;
}

PtyDriver::~PtyDriver() {
  // A child not yet reaped is killed and waited for up to 5 seconds, so it does not outlive the
  // test.
  if (pid_ > 0 && !status_) {
    (void)platform::sendSignal(pid_, SIGKILL);
    status_ = platform::waitChild(pid_, std::chrono::seconds(5));
  }
  platform::closeFd(master_);
}

bool PtyDriver::readOnce(int waitMs) {
  if (closed_) return false;
  // A timeout or any other wait result does not end the wait. The true return tells the caller it
  // may keep waiting.
  if (platform::waitReadable(master_, nullptr, waitMs) != platform::WaitResult::kReadable) return true;
  char buf[16384];
  auto n = platform::readSome(master_, buf, sizeof buf);
  // A failed or empty read means the child side is gone, and the driver stays closed from then on.
  if (!n || *n == 0) {  // EIO: every slave descriptor closed
    closed_ = true;
    return false;
  }
  output_.append(buf, *n);
  screen_.write(std::string_view(buf, *n));
  // Replies go out right after the bytes that asked for them, such as a cursor-position query.
  if (auto replies = screen_.takeReplies(); !replies.empty()) {
    (void)platform::writeAll(master_, replies);
  }
  return true;
}

void PtyDriver::send(std::string_view bytes) {
  if (master_ < 0) return;
  // Keep reading while writing: a program that draws while we type must not
  // block on a full terminal.
  while (!bytes.empty()) {
    // Writes in chunks of 1024 bytes, so 2500 bytes go as 1024, 1024 and 452, with a read that
    // does not wait after each chunk.
    const auto chunk = bytes.substr(0, 1024);
    // On failure, ASSERT_TRUE returns from send, and the rest of the bytes stay unsent.
    ASSERT_TRUE(platform::writeAll(master_, chunk));
    bytes.remove_prefix(chunk.size());
    readOnce(0);
  }
}

std::string PtyDriver::keyBytes(std::string_view name) {
  static const std::vector<std::pair<std::string_view, std::string_view>> named = {
      {"enter", "\r"},       {"tab", "\t"},          {"shift+tab", "\x1b[Z"}, {"backspace", "\x7f"},
      {"delete", "\x1b[3~"}, {"esc", "\x1b"},        {"up", "\x1b[A"},        {"down", "\x1b[B"},
      {"right", "\x1b[C"},   {"left", "\x1b[D"},     {"home", "\x1b[H"},      {"end", "\x1b[F"},
      {"pgup", "\x1b[5~"},   {"pgdown", "\x1b[6~"},  {"space", " "},          {"ctrl+@", std::string_view("\0", 1)},
      {"insert", "\x1b[2~"}, {"ctrl+up", "\x1b[1;5A"}, {"ctrl+down", "\x1b[1;5B"},
  };
  for (const auto& [n, b] : named) {
    if (n == name) return std::string(b);
  }
  // ctrl+a through ctrl+z map to bytes 1 through 26. For example, ctrl+c gives 3.
  if (name.starts_with("ctrl+") && name.size() == 6 && name[5] >= 'a' && name[5] <= 'z') {
    return std::string(1, static_cast<char>(name[5] - 'a' + 1));
  }
  // alt+ puts ESC before the rest, so alt+enter gives ESC then "\r". A name not listed is sent as
  // its own text.
  if (name.starts_with("alt+") && name.size() > 4) return "\x1b" + keyBytes(name.substr(4));
  return std::string(name);
}

void PtyDriver::press(std::string_view keyName) {
  send(keyBytes(keyName));
  // After a lone ESC the driver reads output for 120 ms before returning, so the next key's bytes
  // do not run together with it.
  if (keyName == "esc") pump(std::chrono::milliseconds(120));
}

void PtyDriver::type(std::string_view text) { send(text); }

void PtyDriver::paste(std::string_view text) {
  std::string bytes = "\x1b[200~";
  bytes += text;
  // Wraps the text in bracketed-paste markers.
  bytes += "\x1b[201~";
  send(bytes);
}

bool PtyDriver::waitUntil(const std::function<bool(const VtScreen&)>& ready,
                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (ready(screen_)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // When the child side closes, the condition is checked one last time on what arrived.
    if (!readOnce(static_cast<int>(left.count()))) return ready(screen_);
  }
}

bool PtyDriver::waitFor(std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([&](const VtScreen& s) { return s.text().find(text) != std::string::npos; }, timeout);
}

void PtyDriver::pump(std::chrono::milliseconds d) {
  const auto deadline = Clock::now() + d;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Returns early when the child side closes.
    if (left.count() <= 0 || !readOnce(static_cast<int>(left.count()))) return;
  }
}

void PtyDriver::resize(int cols, int rows) {
  screen_.resize(cols, rows);
  if (master_ >= 0) {
    ASSERT_TRUE(platform::resizePty(master_, cols, rows));
  }
}

void PtyDriver::signal(int signo) {
  if (pid_ > 0) {
    ASSERT_TRUE(platform::sendSignal(pid_, signo));
  }
}

std::optional<int> PtyDriver::waitExit(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  const auto deadline = Clock::now() + timeout;
  // Reads until the child side closes, and only then collects the status.
  while (!closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    readOnce(static_cast<int>(left.count()));
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Reaping gets at least 100 ms, even when the deadline passed while reading.
  status_ = platform::waitChild(pid_, std::max(left, std::chrono::milliseconds(100)));
  return status_;
}

std::optional<int> PtyDriver::waitExitUnread(std::chrono::milliseconds timeout) {
  // Reads nothing, so a child blocked on a full terminal may not exit within the timeout.
  if (!status_ && pid_ > 0) status_ = platform::waitChild(pid_, timeout);
  return status_;
}

bool PtyDriver::terminalCooked() const { return platform::terminalIsCooked(master_); }

bool PtyDriver::modesAsBefore() const {
  // The fresh modes are taken once per process and compared with the master's current modes. The
  // result is false when either cannot be read.
  static const auto before = platform::freshPtyModes();
  const auto now = platform::terminalModes(master_);
  return before && now && *before == *now;
}


}  // namespace otx::testing
