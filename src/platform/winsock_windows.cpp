/*
 * Asks for Winsock 2.2 once per process; a failed start-up is not retried, and every later call
 * reports that same error.
 */
#include <winsock2.h>

#include <string>

#include "platform/winsock_windows.h"

namespace otx::platform {

Status startWinsock() {
  static int rc = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (rc != 0) return fail(Error("winsock start-up failed: error " + std::to_string(rc)));
  return {};
}

}  // namespace otx::platform
