#include "runner/sarvik_download.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>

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
  removeFile(path);
  return platform::createNewFile(path, kPartMode);
}

}  // namespace transfer

using transfer::removeFile;

Result<std::unique_ptr<platform::OutputFile>> Download::beginAttempt() {
  const std::int64_t resumed = transfer::resumableSize(part_);
  resumed_.store(resumed);
  transferred_.store(0);
  remaining_.store(0);
  auto opened = transfer::openPart(part_, resumed > 0);
  if (!opened) return failWrap("cannot write " + part_, opened.error());
  return std::move(*opened);
}

double DownloadProgress::fraction() const {
  if (total <= 0) return 0.0;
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
  p.total = remaining > 0 ? remaining + p.resumed : 0;
  return p;
}

Status Download::transfer() {
  bool rangeRefused = false;
  Status s = attempt(rangeRefused);
  if (!s && rangeRefused) {
    // The server would not continue the earlier .part: start over once.
    removeFile(part_);
    s = attempt(rangeRefused);
  }
  if (!s) return s;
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
