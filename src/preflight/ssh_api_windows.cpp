#include "preflight/ssh_api.h"

namespace otx::preflight {

namespace {

Error notInThisBuild() { return Error("SSH checks are not part of this Windows build yet"); }

}  // namespace

std::span<const char* const> sshLibraryNames() { return {}; }

Result<SshApi> loadSshApi(std::span<const char* const>) { return fail(notInThisBuild()); }

Result<const SshApi*> sshApi() { return fail(notInThisBuild()); }

}  // namespace otx::preflight
