#pragma once
// libzip, opened while the program runs, the first time an archive is read
// (Linux and other POSIX systems; on Windows it is linked into the program).
//
// Only unpacking the carried project reads an archive, which happens on the
// first run and when the project folder needs repair. libzip brings libcrypto
// and libbz2 with it, and loading those at start cost every command, `otx
// --version` included, more than its own work.
//
// Include this header instead of calling zip_* directly: zip.h is used for its
// types and constants only, the functions come from the table below.

#include <zip.h>

#include <memory>
#include <span>

#include "base/error.h"

namespace otx::runner {

// The libzip functions the program uses.
struct ZipApi {
  decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
  decltype(&::zip_source_free) sourceFree = nullptr;
  decltype(&::zip_open_from_source) openFromSource = nullptr;
  decltype(&::zip_discard) discard = nullptr;
  decltype(&::zip_get_num_entries) getNumEntries = nullptr;
  decltype(&::zip_get_name) getName = nullptr;
  decltype(&::zip_file_get_external_attributes) fileGetExternalAttributes = nullptr;
  decltype(&::zip_fopen_index) fopenIndex = nullptr;
  decltype(&::zip_fread) fread = nullptr;
  decltype(&::zip_fclose) fclose = nullptr;
  decltype(&::zip_strerror) strerror = nullptr;
  decltype(&::zip_file_strerror) fileStrerror = nullptr;
  decltype(&::zip_error_init) errorInit = nullptr;
  decltype(&::zip_error_fini) errorFini = nullptr;
  decltype(&::zip_error_set) errorSet = nullptr;
  decltype(&::zip_error_strerror) errorStrerror = nullptr;

  // Keeps an opened library loaded for as long as the table is in use.
  std::shared_ptr<void> library;
};

// The file names libzip goes by on this platform, most specific first.
std::span<const char* const> zipLibraryNames();

// Opens the first library of `names` and binds every function of ZipApi. The
// error says that unpacking the project needs libzip and how to get it, with
// the loader's reason.
Result<ZipApi> loadZipApi(std::span<const char* const> names);

// The process's libzip: opened from zipLibraryNames() on the first call, the
// same table afterwards. A failure is remembered, so every later call reports
// it at once. Thread-safe.
Result<const ZipApi*> zipApi();

}  // namespace otx::runner
