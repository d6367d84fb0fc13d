#include <array>
#include <mutex>
#include <optional>

#include "platform/dynamic_library.h"
#include "runner/zip_api.h"

namespace otx::runner {
namespace {

template <class Fn>
Status bind(const platform::DynamicLibrary& library, const char* name, Fn& target) {
  auto address = library.symbol(name);
  if (!address) return fail(address.error());
  target = reinterpret_cast<Fn>(*address);
  return {};
}

}  // namespace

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
       {bind(lib, "zip_source_buffer_create", api.sourceBufferCreate), bind(lib, "zip_source_free", api.sourceFree),
        bind(lib, "zip_open_from_source", api.openFromSource), bind(lib, "zip_discard", api.discard),
        bind(lib, "zip_get_num_entries", api.getNumEntries), bind(lib, "zip_get_name", api.getName),
        bind(lib, "zip_file_get_external_attributes", api.fileGetExternalAttributes),
        bind(lib, "zip_fopen_index", api.fopenIndex), bind(lib, "zip_fread", api.fread),
        bind(lib, "zip_fclose", api.fclose), bind(lib, "zip_strerror", api.strerror),
        bind(lib, "zip_file_strerror", api.fileStrerror), bind(lib, "zip_error_init", api.errorInit),
        bind(lib, "zip_error_fini", api.errorFini), bind(lib, "zip_error_set", api.errorSet),
        bind(lib, "zip_error_strerror", api.errorStrerror)}) {
    if (!bound) return failWrap("the libzip found cannot read the project archive", bound.error());
  }
  api.library = std::move(shared);
  return api;
}

Result<const ZipApi*> zipApi() {
  static std::once_flag once;
  static std::optional<Result<ZipApi>> loaded;
  std::call_once(once, [] { loaded.emplace(loadZipApi(zipLibraryNames())); });
  if (!*loaded) return fail(loaded->error());
  return &loaded->value();
}

}  // namespace otx::runner
