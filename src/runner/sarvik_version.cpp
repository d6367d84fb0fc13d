/*
 * Runs `sarvik --version` and judges the text it prints against the supported range.
 * getSarvikVersion reads standard output on the calling thread while a watchdog thread waits on a
 * condition variable and kills the process if reading has not ended within the timeout. One mutex
 * guards the shared flags, and the process is waited for only after the watchdog has been joined.
 * isSarvikVersionSupported parses with SemVer and compares against the header's bounds, logging
 * every rejection except an empty text.
 */
#include "runner/sarvik_version.h"

#include <spdlog/spdlog.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/semver.h"
#include "platform/process.h"

namespace otx::runner {
namespace {

std::string trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlank);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string getSarvikVersion(std::chrono::milliseconds timeout) {
  platform::Process process({"sarvik", {"--version"}, {}});
  auto out = process.stdoutPipe();
  if (!out) return {};
  process.setStderr(platform::OutputMode::kDiscard);
  // Each early return gives an empty text, which callers take as no runner.
  if (!process.start()) return {};

  // The watchdog only kills; the process is waited for after it has stopped.
  std::mutex mutex;
  std::condition_variable answered;
  bool finished = false;
  bool timedOut = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // wait_for with a predicate returns false only when the timeout passed with finished still
    // false; the kill ends the process, its pipe reaches end of file and the read loop stops.
    if (!answered.wait_for(lock, timeout, [&] { return finished; })) {
      timedOut = true;
      (void)process.kill();
    }
  });

  std::string text;
  std::array<char, 4096> buf{};
  while (true) {
    auto n = out->read(buf);
    // A failed read or zero bytes (end of file) ends the loop.
    if (!n || *n == 0) break;
    text.append(buf.data(), *n);
  }
  {
    std::lock_guard lock(mutex);
    // Set under the mutex so the watchdog's predicate cannot miss it between its check and its
    // wait.
    finished = true;
  }
  answered.notify_one();
  // Joined first, so the watchdog is done with process before it is waited for.
  watchdog.join();
  (void)process.wait();
  // A timeout discards whatever was read, even a complete version line.
  if (timedOut) {
    spdlog::debug("sarvik --version did not answer within {} ms", timeout.count());
    return {};
  }
  return trim(text);
}

bool isSarvikVersionSupported(std::string_view version) {
  if (version.empty()) return false;
  auto parsed = SemVer::parse(version);
  if (!parsed) {
    spdlog::error("{}", parsed.error().message());
    return false;
  }
  // The bounds are dereferenced without a check, so the header constants must stay parseable.
  const auto min = SemVer::parse(kMinSarvikVersion);
  const auto limit = SemVer::parse(kSarvikVersionLimit);
  // Half-open range: 3.17.0 passes, 6.0.0 fails, and 3.17.0-rc.1 fails because a prerelease sorts
  // below its release.
  if (*parsed >= *min && *parsed < *limit) return true;
  spdlog::error("Sarvik version {} is not supported. Please upgrade to version {} up to but not including {}.",
                parsed->canonical(), kMinSarvikVersion, kSarvikVersionLimit);
  return false;
}

}  // namespace otx::runner
