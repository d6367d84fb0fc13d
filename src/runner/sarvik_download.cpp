/*
 * Implements the parts of Download shared by every platform: checking the request, managing the
 * .part file, and TransferWatch, which holds the bytes and time of a transfer to its
 * DownloadLimits. transfer() runs the platform's attempt() once, or twice when the server refuses
 * to continue an earlier .part, then the optional finish step and the rename to the destination.
 * The counters that progress() reads are atomics set by the transferring thread; the result is
 * stored under the mutex before complete_ is set.
 */
#include "runner/sarvik_download.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>
#include <utility>

#include "platform/filesystem.h"

#include "runner/download_transfer.h"

namespace otx::runner {
namespace {

bool startsWithHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

constexpr std::uint32_t kPartMode = 0600;

}  // namespace

namespace transfer {

// The size of the .part an earlier attempt left; anything but a regular file
// of ours (a planted link, a FIFO, a folder) is removed and counts as none.
std::int64_t resumableSize(const std::string& path) {
  auto size = platform::regularFileSize(path);
  if (size) return static_cast<std::int64_t>(*size);
  std::error_code ec;
  std::filesystem::remove(path, ec);  // a link is removed, never its target
  // Returning 0 makes beginAttempt open a fresh .part instead of appending.
  return 0;
}

std::int64_t fileSize(const std::string& path) {
  auto size = platform::regularFileSize(path);
  return size ? static_cast<std::int64_t>(*size) : 0;
}

void removeFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

Result<std::unique_ptr<platform::OutputFile>> openPart(const std::string& path, bool resume) {
  if (resume) return platform::openForAppend(path, kPartMode);
  // Without resuming, any old .part is removed first, so none of its bytes stay ahead of the new
  // body.
  removeFile(path);
  return platform::createNewFile(path, kPartMode);
}

namespace {

// "4 GiB", "512 KiB", "1000 bytes": the largest unit that states it exactly.
std::string describeBytes(std::int64_t bytes) {
  static constexpr std::pair<std::int64_t, const char*> kUnits[] = {
      {std::int64_t{1} << 40, "TiB"}, {std::int64_t{1} << 30, "GiB"}, {1 << 20, "MiB"}, {1 << 10, "KiB"}};
  for (const auto& [size, name] : kUnits) {
    // Largest unit first: 4294967296 gives "4 GiB" and 1024 gives "1 KiB", while 1536 is no whole
    // number of KiB and falls through to "1536 bytes".
    if (bytes >= size && bytes % size == 0) return std::to_string(bytes / size) + " " + name;
  }
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string describeSeconds(std::chrono::seconds s) {
  return std::to_string(s.count()) + (s.count() == 1 ? " second" : " seconds");
}

}  // namespace

Error tooLarge(const DownloadLimits& limits) {
  return Error("the download passed its size limit of " + describeBytes(limits.maxBytes));
}

Error tooSlow(const DownloadLimits& limits) {
  return Error("the download was slower than " + describeBytes(limits.minBytesPerSecond) + " a second for " +
               describeSeconds(limits.slowWindow));
}

Error tooLong(const DownloadLimits& limits) {
  return Error("the download took longer than its time limit of " + describeSeconds(limits.deadline));
}

Error httpStatus(long status) { return Error("the server answered with HTTP status " + std::to_string(status)); }

TransferWatch::TransferWatch(const DownloadLimits& limits, Clock::time_point start)
    : limits_(limits), start_(start), windowStart_(start) {}

// start_ is not reset, so the deadline covers every attempt of one download while the size and
// speed counts start over.
void TransferWatch::beginAttempt(std::int64_t resumed, Clock::time_point now) {
  resumed_ = resumed;
  received_ = 0;
  windowStart_ = now;
  windowReceived_ = 0;
}

Status TransferWatch::announced(std::int64_t remaining) const {
  // Subtracting from the cap rather than adding to the counts keeps the sum from overflowing; with
  // a 4 GiB cap and 1 GiB resumed, anything over 3 GiB is refused.
  if (remaining > limits_.maxBytes - resumed_) return fail(tooLarge(limits_));
  return {};
}

Status TransferWatch::take(std::int64_t bytes) {
  if (bytes > limits_.maxBytes - resumed_ - received_) return fail(tooLarge(limits_));
  received_ += bytes;
  return {};
}

Status TransferWatch::check(Clock::time_point now) {
  if (limits_.deadline.count() > 0 && now - start_ >= limits_.deadline) return fail(tooLong(limits_));
  if (limits_.minBytesPerSecond <= 0 || now - windowStart_ < limits_.slowWindow) return {};
  // Whole windows, each judged on its own average: a short pause inside a
  // window is no stall, a window that stays below the floor is.
  const double seconds = std::chrono::duration<double>(now - windowStart_).count();
  const double moved = static_cast<double>(received_ - windowReceived_);
  // With a floor of 1024 bytes a second, checked 61 seconds into a window, at least 62464 bytes
  // must have arrived in that window.
  if (moved < static_cast<double>(limits_.minBytesPerSecond) * seconds) return fail(tooSlow(limits_));
  // A window that passes starts the next one here, so each window is judged on its own bytes.
  windowStart_ = now;
  windowReceived_ = received_;
  return {};
}

}  // namespace transfer

using transfer::AttemptEnd;
using transfer::removeFile;
using transfer::TransferWatch;

Result<std::unique_ptr<platform::OutputFile>> Download::beginAttempt(TransferWatch& watch) {
  std::int64_t resumed = transfer::resumableSize(part_);
  // A .part already at the cap leaves no room for take() to accept another byte.
  if (resumed >= request_.limits.maxBytes) {
    // Nothing that large is the file: start it again.
    removeFile(part_);
    resumed = 0;
  }
  watch.beginAttempt(resumed, TransferWatch::Clock::now());
  // Zero remaining makes progress() report the total as unknown until the platform code stores
  // one.
  resumed_.store(resumed);
  transferred_.store(0);
  remaining_.store(0);
  auto opened = transfer::openPart(part_, resumed > 0);
  if (!opened) return failWrap("cannot write " + part_, opened.error());
  return std::move(*opened);
}

double DownloadProgress::fraction() const {
  if (total <= 0) return 0.0;
  // For example, 50 transferred plus 100 resumed of a total of 300 gives 0.5; the result is
  // clamped to the range 0 to 1.
  double f = static_cast<double>(transferred + resumed) / static_cast<double>(total);
  return f < 0 ? 0.0 : (f > 1 ? 1.0 : f);
}

Result<std::shared_ptr<Download>> Download::prepare(DownloadRequest request) {
  if (!startsWithHttps(request.url)) return fail("download address must use https: " + request.url);
  if (request.destination.empty()) return fail("download has no destination file");
  if (auto ready = initDownloads(); !ready) return fail(ready.error());
  return std::shared_ptr<Download>(new Download(std::move(request)));
}

Download::Download(DownloadRequest request)
    : request_(std::move(request)), part_(request_.destination + ".part") {}

Download::~Download() {
  // Cancelling first lets a running transfer end instead of making the destructor wait for the
  // whole download; joining keeps the thread from using this object after it is gone.
  cancel();
  if (thread_.joinable()) thread_.join();
}

void Download::start() {
  thread_ = std::thread([this] {
    Status s = transfer();
    {
      std::lock_guard lock(mutex_);
      result_ = std::move(s);
    }
    // Set only after the result is stored, so whoever sees complete() true reads the final
    // outcome.
    complete_.store(true);
  });
}

Status Download::run() {
  Status s = transfer();
  {
    std::lock_guard lock(mutex_);
    result_ = s;
  }
  complete_.store(true);
  return s;
}

Status Download::wait() {
  if (thread_.joinable()) thread_.join();
  return result();
}

Status Download::result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

DownloadProgress Download::progress() const {
  DownloadProgress p;
  p.transferred = transferred_.load();
  p.resumed = resumed_.load();
  const std::int64_t remaining = remaining_.load();
  // remaining_ is the size of what this attempt fetches, so 300 remaining with 100 resumed reports
  // a total of 400.
  p.total = remaining > 0 ? remaining + p.resumed : 0;
  return p;
}

Status Download::transfer() {
  // One watch serves both attempts, so a retry after a refused range still counts against the same
  // deadline.
  TransferWatch watch(request_.limits, TransferWatch::Clock::now());
  AttemptEnd end = AttemptEnd::kFailed;
  Status s = attempt(watch, end);
  if (!s && end == AttemptEnd::kRangeRefused) {
    // The server would not continue the earlier .part: start over once.
    removeFile(part_);
    s = attempt(watch, end);
  }
  if (!s) {
    // Only a .part whose connection broke off may be resumed, and only when
    // it holds something; whatever else failed, its bytes go with it.
    if (end != AttemptEnd::kBrokenOff || transfer::fileSize(part_) == 0) removeFile(part_);
    return s;
  }
  if (request_.finish) {
    if (auto accepted = request_.finish(part_); !accepted) {
      removeFile(part_);
      return accepted;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part_, request_.destination, ec);
  if (ec) {
    removeFile(part_);
    return fail("cannot move the download to " + request_.destination + ": " + ec.message());
  }
  return {};
}

}  // namespace otx::runner
