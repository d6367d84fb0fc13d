#include <array>
#include <mutex>
#include <optional>

#include "platform/dynamic_library.h"
#include "runner/zip_api.h"

namespace otx::runner {
std::span<const char* const> zipLibraryNames() {
  // The versioned name: the runtime package ships it, the -dev package only
  // adds the unversioned link.
  static constexpr std::array<const char*, 1> kNames{"libzip.so.4"};
  return kNames;
}

Result<ZipApi> loadZipApi(std::span<const char* const> names) {
  auto library = platform::DynamicLibrary::open(names);
  if (!library) {
    return failWrap("unpacking the project needs libzip, which is not installed (on Debian and Ubuntu: the package libzip4)",
                    library.error());
  }
  auto shared = std::make_shared<platform::DynamicLibrary>(std::move(*library));
  const platform::DynamicLibrary& lib = *shared;
  ZipApi api;
  for (const Status& bound :
       {lib.bind("zip_source_buffer_create", api.sourceBufferCreate), lib.bind("zip_source_free", api.sourceFree),
        lib.bind("zip_open_from_source", api.openFromSource), lib.bind("zip_discard", api.discard),
        lib.bind("zip_get_num_entries", api.getNumEntries), lib.bind("zip_get_name", api.getName),
        lib.bind("zip_file_get_external_attributes", api.fileGetExternalAttributes),
        lib.bind("zip_fopen_index", api.fopenIndex), lib.bind("zip_fread", api.fread),
        lib.bind("zip_fclose", api.fclose), lib.bind("zip_strerror", api.strerror),
        lib.bind("zip_file_strerror", api.fileStrerror), lib.bind("zip_error_init", api.errorInit),
        lib.bind("zip_error_fini", api.errorFini), lib.bind("zip_error_set", api.errorSet),
        lib.bind("zip_error_strerror", api.errorStrerror)}) {
    if (!bound) return failWrap("the libzip found cannot read the project archive", bound.error());
  }
  api.library = std::move(shared);
  return api;
}

Result<const ZipApi*> zipApi() {
  static std::once_flag once;
  // Loaded once and never unloaded, not even at exit: threads that ran the
  // library's code keep references to its thread-local storage, and the leak
  // check that runs at exit reads them.
  static auto& loaded = *new std::optional<Result<ZipApi>>();
  std::call_once(once, [] { loaded.emplace(loadZipApi(zipLibraryNames())); });
  if (!*loaded) return fail(loaded->error());
  return &loaded->value();
}

}  // namespace otx::runner
