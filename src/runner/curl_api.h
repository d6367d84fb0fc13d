#pragma once
// libcurl, opened while the program runs, on the first download (Linux and
// other POSIX systems; Windows downloads through WinHTTP).
//
// Only the runner download needs libcurl, and libcurl brings some thirty
// shared libraries with it (TLS, Kerberos, LDAP, SSH...). Linking it would make
// every command, `otx --version` included, pay for loading them all at start;
// opening it on first use costs nothing until a download starts, and a machine
// without it still runs every other command.
//
// Include this header instead of calling curl_easy_* directly: curl.h is used
// for its types and constants only, the functions come from the table below.

#include <curl/curl.h>

#include <memory>
#include <span>

#include "base/error.h"
#include "platform/dynamic_library.h"

namespace otx::runner {

// The libcurl functions the program uses, bound from the opened library.
struct CurlApi {
  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easyPerform)(CURL* handle) = nullptr;
  CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
  void (*easyCleanup)(CURL* handle) = nullptr;
  const char* (*easyStrerror)(CURLcode code) = nullptr;

  // Keeps the library loaded for as long as the table is in use.
  std::shared_ptr<platform::DynamicLibrary> library;
};

// The file names libcurl goes by on this platform, most specific first.
std::span<const char* const> curlLibraryNames();

// Opens the first library of `names` and binds every function of CurlApi.
// The error says that downloads need libcurl and how to get it, with the
// loader's reason.
Result<CurlApi> loadCurlApi(std::span<const char* const> names);

// The process's libcurl: opened from curlLibraryNames() and set up with
// curl_global_init on the first call, the same table afterwards. A failure is
// remembered, so every later call reports it at once. Thread-safe.
Result<const CurlApi*> curlApi();

}  // namespace otx::runner
