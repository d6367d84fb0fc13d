#include "runner/sarvik_download.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>

#include "platform/filesystem.h"

#include "runner/curl_api.h"

namespace otx::runner {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than one byte a second for a minute has stalled.
constexpr long kLowSpeedLimit = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr curl_off_t kMaxFileSize = curl_off_t{4} << 30;

bool startsWithHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

constexpr std::uint32_t kPartMode = 0600;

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

// The .part to write: appended to when resuming (only a regular file of
// ours), else created new and exclusively, never through a link.
Result<std::unique_ptr<platform::OutputFile>> openPart(const std::string& path, bool resume) {
  if (resume) return platform::openForAppend(path, kPartMode);
  removeFile(path);
  return platform::createNewFile(path, kPartMode);
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<platform::OutputFile*>(user);
  const std::size_t n = size * count;
  if (!out->write(std::as_bytes(std::span(data, n)))) return 0;  // curl stops with a write error
  return n;
}

struct ProgressTarget {
  std::atomic<std::int64_t>* transferred;
  std::atomic<std::int64_t>* remaining;
  std::atomic<bool>* cancelled;
};

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<ProgressTarget*>(user);
  t->transferred->store(dlnow);
  t->remaining->store(dltotal);
  return t->cancelled->load() ? 1 : 0;
}

}  // namespace

Status initDownloads() {
  auto api = curlApi();
  if (!api) return fail(api.error());
  return {};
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

Status Download::attempt(bool& rangeRefused) {
  rangeRefused = false;
  const std::int64_t resumed = resumableSize(part_);
  resumed_.store(resumed);
  transferred_.store(0);
  remaining_.store(0);

  auto opened = openPart(part_, resumed > 0);
  if (!opened) return failWrap("cannot write " + part_, opened.error());
  std::unique_ptr<platform::OutputFile> file = std::move(*opened);

  auto api = curlApi();
  if (!api) return fail(api.error());
  const CurlApi& lib = **api;
  CURL* curl = lib.easyInit();
  if (!curl) return fail("cannot create a download handle");
  char errorText[CURL_ERROR_SIZE] = {};
  ProgressTarget target{&transferred_, &remaining_, &cancelled_};

  lib.easySetopt(curl, CURLOPT_URL, request_.url.c_str());
  lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easySetopt(curl, CURLOPT_MAXREDIRS, 10L);
  lib.easySetopt(curl, CURLOPT_FAILONERROR, 1L);
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request_.caBundle.empty()) lib.easySetopt(curl, CURLOPT_CAINFO, request_.caBundle.c_str());
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  lib.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit);
  lib.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, kMaxFileSize);
  lib.easySetopt(curl, CURLOPT_USERAGENT, "otx");
  lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, file.get());
  lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib.easySetopt(curl, CURLOPT_XFERINFODATA, &target);
  if (resumed > 0) lib.easySetopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumed));

  const CURLcode code = lib.easyPerform(curl);
  long httpStatus = 0;
  lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
  lib.easyCleanup(curl);
  const bool closed = file->close().has_value();

  if (code != CURLE_OK) {
    // An empty .part holds nothing worth resuming.
    if (fileSize(part_) == 0) removeFile(part_);
    rangeRefused = resumed > 0 && (code == CURLE_RANGE_ERROR || httpStatus == 416);
    std::string reason = errorText[0] != '\0' ? errorText : lib.easyStrerror(code);
    return fail(reason);
  }
  if (!closed) return fail("cannot write " + part_);
  return {};
}

}  // namespace otx::runner
