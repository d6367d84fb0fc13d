// Downloads through libcurl, opened on first use (runner/curl_api.h).
#include <span>

#include "runner/curl_api.h"
#include "runner/download_transfer.h"
#include "runner/sarvik_download.h"

namespace otx::runner {
namespace {

using namespace transfer;

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than one byte a second for a minute has stalled.
constexpr long kLowSpeedLimit = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr curl_off_t kMaxFileSize = curl_off_t{4} << 30;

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

Status Download::attempt(bool& rangeRefused) {
  rangeRefused = false;
  auto begun = beginAttempt();
  if (!begun) return fail(begun.error());
  std::unique_ptr<platform::OutputFile> file = std::move(*begun);
  const std::int64_t resumed = resumed_.load();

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
