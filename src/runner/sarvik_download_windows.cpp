// Downloads through WinHTTP, the system's own HTTP stack: certificates are
// checked against the Windows certificate store, and the proxy comes from the
// system settings.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: winhttp.h needs its types.
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>

#include "runner/download_transfer.h"
#include "runner/sarvik_download.h"

namespace otx::runner {
namespace {

using namespace transfer;

constexpr int kConnectTimeoutMs = 30'000;
// A read that waits longer than this returns, so the limits are checked while
// a stalled server sends nothing.
constexpr std::int64_t kLongestWaitMs = 60'000;
constexpr DWORD kMaxRedirects = 10;
// WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY (Windows 8.1 on): the system's proxy
// settings, automatic configuration included. Older systems take the default.
constexpr DWORD kAutomaticProxy = 4;

struct InternetClose {
  void operator()(void* handle) const { ::WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetClose>;

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string narrow(const wchar_t* text, int length) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

// WinHTTP's own errors have their texts in winhttp.dll, not the system table.
std::string errorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                      FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM;
  const DWORD n = ::FormatMessageW(flags, ::GetModuleHandleW(L"winhttp.dll"), code, 0,
                                   reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::string text = n > 0 ? narrow(buffer, static_cast<int>(n)) : "error " + std::to_string(code);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

Status lastError(const char* what) { return fail(std::string(what) + ": " + errorText(::GetLastError())); }

Internet openSession() {
  const wchar_t* agent = L"otx";
  HINTERNET session = ::WinHttpOpen(agent, kAutomaticProxy, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) {
    session = ::WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  }
  return Internet(session);
}

Result<DWORD> statusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return fail(lastError("no status in the answer").error());
  }
  return status;
}

// The body's length from Content-Length; 0 while unknown.
std::int64_t contentLength(HINTERNET request) {
  std::array<wchar_t, 32> text{};
  DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text.data(),
                             &size, WINHTTP_NO_HEADER_INDEX)) {
    return 0;
  }
  try {
    return std::stoll(narrow(text.data(), static_cast<int>(size / sizeof(wchar_t))));
  } catch (const std::exception&) {
    return 0;
  }
}

// How long one wait for the server may last: no longer than the speed
// floor's window or the deadline, so either is met while nothing arrives.
int receiveTimeoutMs(const DownloadLimits& limits) {
  std::int64_t ms = kLongestWaitMs;
  if (limits.minBytesPerSecond > 0) ms = std::min<std::int64_t>(ms, limits.slowWindow.count() * 1000);
  if (limits.deadline.count() > 0) ms = std::min<std::int64_t>(ms, limits.deadline.count() * 1000);
  return static_cast<int>(std::max<std::int64_t>(ms, 1000));
}

}  // namespace

Status initDownloads() { return {}; }

Status Download::attempt(TransferWatch& watch, AttemptEnd& end) {
  end = AttemptEnd::kFailed;
  // WinHTTP checks certificates against the system store only: a bundle file
  // cannot be honoured, and checking nothing is never an option.
  if (!request_.caBundle.empty()) {
    return fail("a CA bundle file is not used on Windows: add the certificate to the Windows certificate store");
  }
  const std::wstring url = widen(request_.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
    return fail("invalid download address: " + request_.url);
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) return fail("download address must use https: " + request_.url);
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  auto begun = beginAttempt(watch);
  if (!begun) return fail(begun.error());
  std::unique_ptr<platform::OutputFile> file = std::move(*begun);
  const std::int64_t resumed = resumed_.load();
  const DownloadLimits& limits = request_.limits;
  // The .part is closed before the caller removes or keeps it.
  auto failed = [&](Status status) {
    (void)file->close();
    return status;
  };
  // The connection broke: what arrived may be resumed.
  auto brokeOff = [&](Status status) {
    end = AttemptEnd::kBrokenOff;
    return failed(std::move(status));
  };

  Internet session = openSession();
  if (!session) return failed(lastError("cannot start WinHTTP"));
  ::WinHttpSetTimeouts(session.get(), 0, kConnectTimeoutMs, kConnectTimeoutMs, receiveTimeoutMs(limits));
  Internet connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return brokeOff(lastError("cannot connect"));
  Internet request(::WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
  if (!request) return failed(lastError("cannot create a download request"));
  // Redirects are followed, never from https:// down to http://.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  ::WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
  DWORD redirects = kMaxRedirects;
  ::WinHttpSetOption(request.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof(redirects));

  std::wstring headers;
  if (resumed > 0) headers = L"Range: bytes=" + std::to_wstring(resumed) + L"-\r\n";
  if (!::WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !::WinHttpReceiveResponse(request.get(), nullptr)) {
    return brokeOff(lastError("download failed"));
  }
  auto status = statusCode(request.get());
  if (!status) return failed(fail(status.error()));
  if (resumed > 0 && (*status == 416 || *status == 200)) {
    // 416: the range is refused; 200: the whole file came back instead.
    end = AttemptEnd::kRangeRefused;
    return failed(fail("the server would not continue the earlier download"));
  }
  if (*status >= 400) return failed(fail(httpStatus(static_cast<long>(*status))));

  // The announced length is only a first check: the bytes are counted as they
  // come, so a body without one (chunked) stops at the cap too.
  const std::int64_t length = contentLength(request.get());
  if (auto fits = watch.announced(length); !fits) return failed(fits);
  remaining_.store(length);
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    if (cancelled_.load()) return brokeOff(fail("the download was cancelled"));
    if (auto within = watch.check(TransferWatch::Clock::now()); !within) return failed(within);
    DWORD got = 0;
    if (!::WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      const Status lost = lastError("download failed");
      // A read that timed out may be the speed floor or the deadline.
      if (auto within = watch.check(TransferWatch::Clock::now()); !within) return failed(within);
      return brokeOff(lost);
    }
    if (got == 0) break;
    if (auto taken = watch.take(got); !taken) return failed(taken);
    if (auto written = file->write(std::as_bytes(std::span(buffer.data(), got))); !written) {
      return failed(failWrap("cannot write " + part_, written.error()));
    }
    transferred_.store(watch.received());
  }
  if (length > 0 && watch.received() != length) return brokeOff(fail("the download ended early"));
  if (auto closed = file->close(); !closed) return failWrap("cannot write " + part_, closed.error());
  return {};
}

}  // namespace otx::runner
