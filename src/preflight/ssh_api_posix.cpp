/*
 * Opens libssh by file name on POSIX systems and binds every SshApi member to its exported
 * function. It fails with the package to install when no name opens, or with the bind error when
 * the opened library lacks a function.
 */
#include <array>

#include "preflight/ssh_api.h"
#include "preflight/ssh_api_functions.h"

namespace otx::preflight {

std::span<const char* const> sshLibraryNames() {
  // The versioned name: the runtime package ships it, the -dev package only
  // adds the unversioned link.
  static constexpr std::array<const char*, 1> kNames{"libssh.so.4"};
  return kNames;
}

Result<SshApi> loadSshApi(std::span<const char* const> names) {
  auto library = platform::DynamicLibrary::open(names);
  if (!library) {
    return failWrap("SSH checks need libssh, which is not installed (on Debian and Ubuntu: the package libssh-4)",
                    library.error());
  }
  SshApi api;
  api.library = std::make_shared<platform::DynamicLibrary>(std::move(*library));
  const platform::DynamicLibrary& lib = *api.library;
#define OTX_BIND(member, function) lib.bind(#function, api.member),
  // The macro makes one bind call per entry, and all of them run while the initializer list is
  // built, before the loop starts. The first failure in list order is the one reported.
  for (const Status& bound : {OTX_SSH_API_FUNCTIONS(OTX_BIND)}) {
    if (!bound) return failWrap("the libssh found cannot serve the SSH checks", bound.error());
  }
#undef OTX_BIND
  return api;
}

}  // namespace otx::preflight
