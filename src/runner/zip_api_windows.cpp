/*
 * Fills the libzip function table from the functions linked into the program, so nothing is opened
 * and loading never fails; the list of library names is empty.
 */
#include "runner/zip_api.h"

namespace otx::runner {

// On Windows libzip is linked into the program: the table holds its functions.
std::span<const char* const> zipLibraryNames() { return {}; }

// The names are ignored and library stays empty, since no library is opened.
Result<ZipApi> loadZipApi(std::span<const char* const>) {
  ZipApi api;
  api.sourceBufferCreate = &::zip_source_buffer_create;
  api.sourceFree = &::zip_source_free;
  api.openFromSource = &::zip_open_from_source;
  api.discard = &::zip_discard;
  api.getNumEntries = &::zip_get_num_entries;
  api.getName = &::zip_get_name;
  api.fileGetExternalAttributes = &::zip_file_get_external_attributes;
  api.fopenIndex = &::zip_fopen_index;
  api.fread = &::zip_fread;
  api.fclose = &::zip_fclose;
  api.strerror = &::zip_strerror;
  api.fileStrerror = &::zip_file_strerror;
  api.errorInit = &::zip_error_init;
  api.errorFini = &::zip_error_fini;
  api.errorSet = &::zip_error_set;
  api.errorStrerror = &::zip_error_strerror;
  return api;
}

Result<const ZipApi*> zipApi() {
  // A function-local static is initialised once even under concurrent first calls, and the
  // dereference holds because this loadZipApi always returns a table.
  static const ZipApi api = *loadZipApi({});
  return &api;
}

}  // namespace otx::runner
