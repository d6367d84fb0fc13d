#pragma once
// One run per working directory. Every command that touches ".SProject" (the
// folder check, the plan runs, the inventory, and the wizard's runs) first
// takes this lock, and holds it until it has finished with the folder, so two
// processes never check, rebuild, run in or write into one folder at once.
//
// The lock is the operating system's lock on ".SProject.lock" in the working
// directory: it ends with its process, so the lock of a process that died
// never blocks. The file holds the holder's process id for the message a
// refused process shows.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/file_lock.h"

namespace otx::runner {

inline constexpr std::string_view kProjectLockFile = ".SProject.lock";
inline constexpr std::chrono::milliseconds kProjectLockWait{3000};

class ProjectLock {
 public:
  explicit ProjectLock(platform::FileLock lock) : lock_(std::move(lock)) {}
  std::intptr_t nativeHandle() const { return lock_.nativeHandle(); }

 private:
  platform::FileLock lock_;
};

// Takes the lock in `folder` (the working directory when empty), retrying for
// up to `wait` while another process holds it. Then the error names the
// holder: "another OTX process (process id 4242) is using this folder: it
// holds .SProject.lock; wait for it to end, then run the command again".
Result<ProjectLock> acquireProjectLock(const std::string& folder = {},
                                       std::chrono::milliseconds wait = kProjectLockWait);

// acquireProjectLock() once per process; the lock is then held until the
// process ends. Later calls succeed at once.
Status holdProjectLock();

// The open lock file of holdProjectLock(), -1 before it was taken. The runner
// keeps it open (exec_sarvik.h), so the folder stays locked for as long as a
// runner started here lives, even one that outlived its OTX.
std::intptr_t heldProjectLockHandle();

}  // namespace otx::runner
