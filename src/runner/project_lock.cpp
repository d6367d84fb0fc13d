/*
 * Takes the per-directory project lock by polling a non-blocking file lock until a deadline. One
 * lock per process is kept in a function-local static guarded by a mutex. The lock file holds this
 * process's id and a line break, which holderOf reads back to name the holder when the lock is
 * refused.
 */
#include "runner/project_lock.h"

#include <mutex>
#include <optional>
#include <thread>

#include "platform/filesystem.h"
#include "platform/process.h"

namespace otx::runner {

namespace {

constexpr std::chrono::milliseconds kRetryInterval{100};

// Keeps at most 12 digits of the first line and drops any other characters. An unreadable or odd
// file just leaves the holder out of the message; for example, "4242\n" gives " (process id
// 4242)".
std::string holderOf(const std::string& path) {
  auto text = platform::readFile(path, platform::kSmallFileLimit);
  if (!text) return {};
  std::string shown;
  for (char c : *text) {
    if (c == '\n' || shown.size() >= 12) break;
    if (c >= '0' && c <= '9') shown += c;
  }
  return shown.empty() ? std::string() : " (process id " + shown + ")";
}

}  // namespace

Result<ProjectLock> acquireProjectLock(const std::string& folder, std::chrono::milliseconds wait) {
  const std::string path = folder.empty() ? std::string(kProjectLockFile) : platform::joinPath(folder, kProjectLockFile);
  const std::string holder = std::to_string(platform::currentProcessId()) + "\n";
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // A zero wait still makes one attempt before the deadline check, and a locking error ends the
  // loop at once rather than being retried.
  for (;;) {
    auto lock = platform::tryLockFile(path, holder);
    if (!lock) return failWrap("error locking the working directory", lock.error());
    if (*lock) return ProjectLock(std::move(**lock));
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail("another OTX process" + holderOf(path) + " is using this folder: it holds " + path +
                  "; wait for it to end, then run the command again");
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

namespace {

struct HeldLock {
  std::mutex mu;
  std::optional<ProjectLock> lock;
};

HeldLock& heldLock() {
  static HeldLock held;
  return held;
}

}  // namespace

Status holdProjectLock() {
  HeldLock& held = heldLock();
  std::lock_guard lock(held.mu);
  // A later call returns at once without touching the lock file again.
  if (held.lock) return {};
  auto taken = acquireProjectLock();
  if (!taken) return fail(taken.error());
  held.lock.emplace(std::move(*taken));
  return {};
}

std::intptr_t heldProjectLockHandle() {
  HeldLock& held = heldLock();
  std::lock_guard lock(held.mu);
  return held.lock ? held.lock->nativeHandle() : -1;
}

}  // namespace otx::runner
