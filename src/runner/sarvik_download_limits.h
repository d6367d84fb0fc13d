#pragma once
// What one download is held to, whatever the server announces: a size cap on
// the bytes actually received, a speed floor over a window, and a deadline for
// the whole download. A server that sends without a length, or sends a few
// bytes a second for ever, is stopped by these and nothing else.

#include <chrono>
#include <cstdint>

namespace otx::runner {

struct DownloadLimits {
  static constexpr std::int64_t kDefaultMaxBytes = std::int64_t{4} << 30;
  static constexpr std::int64_t kDefaultMinBytesPerSecond = 1024;
  static constexpr std::chrono::seconds kDefaultSlowWindow{60};
  static constexpr std::chrono::seconds kDefaultDeadline{2 * 60 * 60};

  // The whole file, bytes an earlier attempt left included; at least 1.
  std::int64_t maxBytes = kDefaultMaxBytes;
  // A transfer moving fewer bytes a second than this, on average over a whole
  // `slowWindow`, is stopped as too slow; 0 turns the check off.
  std::int64_t minBytesPerSecond = kDefaultMinBytesPerSecond;
  std::chrono::seconds slowWindow = kDefaultSlowWindow;  // at least 1 s
  // From the start of the download to its last byte; 0 means none.
  std::chrono::seconds deadline = kDefaultDeadline;
};

}  // namespace otx::runner
