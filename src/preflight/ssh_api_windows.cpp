#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include "preflight/ssh_api.h"
#include "preflight/ssh_api_functions.h"

namespace otx::preflight {

// On Windows libssh is linked into the program (one self-contained .exe):
// there is no library to open, and the table takes the linked functions.
std::span<const char* const> sshLibraryNames() { return {}; }

Result<SshApi> loadSshApi(std::span<const char* const>) {
  SshApi api;
  // Through void (*)(): the table's enum parameters are plain int.
#define OTX_TAKE(member, function) \
  api.member = reinterpret_cast<decltype(api.member)>(reinterpret_cast<void (*)()>(&::function));
  OTX_SSH_API_FUNCTIONS(OTX_TAKE)
#undef OTX_TAKE
  return api;
}

}  // namespace otx::preflight
