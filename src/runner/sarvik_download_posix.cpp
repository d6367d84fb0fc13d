// Downloads through libcurl, opened on first use (runner/curl_api.h).
#include <optional>
#include <span>
#include <string>

#include "runner/curl_api.h"
#include "runner/download_transfer.h"
#include "runner/sarvik_download.h"

namespace otx::runner {
namespace {

using namespace transfer;

constexpr long kConnectTimeoutSeconds = 30;

// What the transfer's callbacks share; libcurl calls them all on the thread
// of easy_perform, one at a time.
struct Transfer {
  platform::OutputFile* file;
  const std::string* partPath;
  TransferWatch* watch;
  std::atomic<std::int64_t>* transferred;
  std::atomic<std::int64_t>* remaining;
  std::atomic<bool>* cancelled;
  // Why a callback stopped the transfer (curl itself only sees "write error"
  // or "aborted by callback").
  std::optional<Error> stop;
};

// The bytes are counted before they are written, so a body without a length
// (chunked) stops at the cap like one that announced too much.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (auto taken = t->watch->take(static_cast<std::int64_t>(n)); !taken) {
    t->stop = taken.error();
    return 0;  // curl stops with a write error
  }
  if (auto written = t->file->write(std::as_bytes(std::span(data, n))); !written) {
    t->stop = Error::wrap("cannot write " + *t->partPath, written.error());
    return 0;
  }
  return n;
}

// libcurl calls this about once a second even while nothing arrives, so a
// stalled server meets the speed floor and the deadline too.
int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  t->transferred->store(dlnow);
  t->remaining->store(dltotal);
  if (t->cancelled->load()) return 1;
  if (auto within = t->watch->check(TransferWatch::Clock::now()); !within) {
    t->stop = within.error();
    return 1;
  }
  return 0;
}

// Failures of the connection itself: what the .part holds so far is a true
// beginning of the file and may be resumed.
bool brokeOff(CURLcode code) {
  switch (code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_OPERATION_TIMEDOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

Status initDownloads() {
  auto api = curlApi();
  if (!api) return fail(api.error());
  return {};
}

Status Download::attempt(TransferWatch& watch, AttemptEnd& end) {
  end = AttemptEnd::kFailed;
  auto begun = beginAttempt(watch);
  if (!begun) return fail(begun.error());
  std::unique_ptr<platform::OutputFile> file = std::move(*begun);
  const std::int64_t resumed = resumed_.load();

  auto api = curlApi();
  if (!api) return fail(api.error());
  const CurlApi& lib = **api;
  CURL* curl = lib.easyInit();
  if (!curl) return fail("cannot create a download handle");
  char errorText[CURL_ERROR_SIZE] = {};
  Transfer target{file.get(), &part_, &watch, &transferred_, &remaining_, &cancelled_, std::nullopt};
  const DownloadLimits& limits = request_.limits;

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
  // A length announced above the cap is refused before any byte is written;
  // the write callback holds a body without one to the same cap.
  lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes - resumed));
  lib.easySetopt(curl, CURLOPT_USERAGENT, "otx");
  lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, &target);
  lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib.easySetopt(curl, CURLOPT_XFERINFODATA, &target);
  if (resumed > 0) lib.easySetopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumed));

  const CURLcode code = lib.easyPerform(curl);
  long status = 0;
  lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib.easyCleanup(curl);
  const auto closed = file->close();

  if (code != CURLE_OK) {
    if (target.stop) return fail(*target.stop);
    if (resumed > 0 && (code == CURLE_RANGE_ERROR || status == 416)) {
      end = AttemptEnd::kRangeRefused;
    } else if (cancelled_.load() || brokeOff(code)) {
      end = AttemptEnd::kBrokenOff;
    }
    if (code == CURLE_HTTP_RETURNED_ERROR && status >= 400) return fail(httpStatus(status));
    if (code == CURLE_FILESIZE_EXCEEDED) return fail(tooLarge(limits));
    if (cancelled_.load()) return fail("the download was cancelled");
    return fail(errorText[0] != '\0' ? std::string(errorText) : std::string(lib.easyStrerror(code)));
  }
  if (!closed) return failWrap("cannot write " + part_, closed.error());
  return {};
}

}  // namespace otx::runner
