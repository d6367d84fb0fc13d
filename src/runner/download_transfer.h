#pragma once
// The parts of a runner download that sarvik_download.cpp shares with the
// system transfer behind it (libcurl in sarvik_download_posix.cpp, WinHTTP in
// sarvik_download_windows.cpp), which define initDownloads() and
// Download::attempt().

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/filesystem.h"
#include "runner/sarvik_download_limits.h"

namespace otx::runner::transfer {

// The size of the .part an earlier attempt left; anything but a regular file
// of ours (a planted link, a FIFO, a folder) is removed and counts as none.
std::int64_t resumableSize(const std::string& path);
// The size of a regular file, 0 when there is none.
std::int64_t fileSize(const std::string& path);
void removeFile(const std::string& path);
// The .part to write: appended to when resuming (only a regular file of
// ours), else created new and exclusively, never through a link.
Result<std::unique_ptr<platform::OutputFile>> openPart(const std::string& path, bool resume);

// How a failed attempt leaves its .part.
enum class AttemptEnd {
  kFailed,        // removed: nothing in it may be trusted or kept
  kBrokenOff,     // kept for the next attempt to resume: the connection
                  // broke, or the operator stopped the download
  kRangeRefused,  // the server would not continue it: removed, and the
                  // whole file asked for once more
};

// Holds one download to its limits, whatever the server announces: fed what
// arrives, it says when the transfer must stop and why. Used on the
// transfer's thread only.
class TransferWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // `start`: when the download began; its deadline counts from there.
  TransferWatch(const DownloadLimits& limits, Clock::time_point start);

  // A new attempt going on from `resumed` bytes already in the .part.
  void beginAttempt(std::int64_t resumed, Clock::time_point now);
  // The server announced `remaining` more bytes (0: no length given).
  Status announced(std::int64_t remaining) const;
  // Counts `bytes` just received, before they are written: fails once the
  // file would pass the size cap, so the .part never holds more.
  Status take(std::int64_t bytes);
  // Fails once the deadline has passed, or when a whole window has gone by at
  // less than the speed floor. Call it often: after each piece received and
  // while waiting for one.
  Status check(Clock::time_point now);

  // The bytes this attempt received.
  std::int64_t received() const { return received_; }

 private:
  DownloadLimits limits_;
  Clock::time_point start_;
  Clock::time_point windowStart_;
  std::int64_t windowReceived_ = 0;  // received_ at windowStart_
  std::int64_t resumed_ = 0;
  std::int64_t received_ = 0;
};

// The reasons the watch gives, also used where the system transfer finds the
// same thing itself (a length announced above the cap).
Error tooLarge(const DownloadLimits& limits);
Error tooSlow(const DownloadLimits& limits);
Error tooLong(const DownloadLimits& limits);
// The server answered with an HTTP error status.
Error httpStatus(long status);

}  // namespace otx::runner::transfer
