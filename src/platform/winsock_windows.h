#pragma once
// Winsock, started once for the process before the first lookup or socket.

#include "base/error.h"

namespace otx::platform {

Status startWinsock();

}  // namespace otx::platform
