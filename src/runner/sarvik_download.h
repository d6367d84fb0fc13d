#pragma once
// One HTTPS download, polled for progress from another thread: libcurl (opened
// on first use), or WinHTTP on Windows.
//
// The body is written to "<destination>.part". A .part left by an earlier
// attempt is resumed (a Range request), and the bytes it already held are
// counted as resumed bytes. Only once the whole body has arrived and the
// optional `finish` step has accepted the .part is it renamed to the
// destination, so a failed or unchecked download never sits under the final
// name. A failed download deletes its .part (an HTTP error, the size cap, too
// slow, the deadline, a write error, a refusal by `finish`), so a full disk is
// never left full; only one whose connection broke off mid-transfer, or that
// the operator cancelled, keeps it for the next attempt to resume.
//
// Every download is held to its limits (sarvik_download_limits.h) by counting
// the bytes actually received, whatever the headers say. The error of a
// failed download is a short reason fit to show the operator: "the server
// answered with HTTP status 404", "the download passed its size limit of
// 4 GiB", "signature check failed: ...".
//
// Addresses must be https://, redirects are followed only to https://,
// certificates are always verified (against `caBundle` when given, else the
// system's store; Windows refuses a `caBundle`, its store is the only one),
// and proxies come from the environment (http_proxy, https_proxy, no_proxy)
// or on Windows from the system's proxy settings.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/error.h"
#include "platform/filesystem.h"
#include "runner/sarvik_download_limits.h"

namespace otx::runner {

namespace transfer {
enum class AttemptEnd;
class TransferWatch;
}  // namespace transfer

// Opens libcurl and sets it up, once per process (see runner/curl_api.h);
// a machine without libcurl gets an error saying so. Nothing to do on Windows. prepare() calls it too;
// call it on the main thread before a download starts, so that no short-lived
// worker thread owns the TLS library's set-up state.
Status initDownloads();

struct DownloadRequest {
  std::string url;
  std::string destination;
  std::string caBundle;
  // Runs on the download's thread with the path of the complete .part; a
  // failure refuses the file. Empty: the file is accepted as it is.
  std::function<Status(const std::string& partPath)> finish;
  DownloadLimits limits{};
};

struct DownloadProgress {
  std::int64_t transferred = 0;  // bytes received by this attempt
  std::int64_t resumed = 0;      // bytes an earlier attempt left in the .part
  std::int64_t total = 0;        // size of the whole file, 0 while unknown
  // (transferred + resumed) / total, or 0 while the total is unknown.
  double fraction() const;
};

class Download {
 public:
  // Checks the request (an https:// address, a destination) without touching
  // the network.
  static Result<std::shared_ptr<Download>> prepare(DownloadRequest request);

  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;
  // Cancels a transfer still running and waits for its thread.
  ~Download();

  // Starts the transfer on a background thread. Only once.
  void start();
  // Runs the transfer on the calling thread and returns its result.
  Status run();

  DownloadProgress progress() const;
  // True once the transfer (and `finish`) has ended, well or not.
  bool complete() const { return complete_.load(); }
  // The outcome; meaningful once complete() is true.
  Status result() const;
  // Waits for a started transfer to end and returns its outcome.
  Status wait();
  // Asks a running transfer to stop; it ends with an error.
  void cancel() { cancelled_.store(true); }

  const std::string& partPath() const { return part_; }

 private:
  explicit Download(DownloadRequest request);
  Status transfer();
  Status attempt(transfer::TransferWatch& watch, transfer::AttemptEnd& end);
  // The start of every attempt: the counters reset, the bytes an earlier one
  // left counted as resumed, and the .part opened to go on from them.
  Result<std::unique_ptr<platform::OutputFile>> beginAttempt(transfer::TransferWatch& watch);

  DownloadRequest request_;
  std::string part_;
  std::atomic<std::int64_t> transferred_{0};
  std::atomic<std::int64_t> resumed_{0};
  std::atomic<std::int64_t> remaining_{0};
  std::atomic<bool> complete_{false};
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  Status result_;
  std::thread thread_;
};

}  // namespace otx::runner
