/*
 * Windows half of host lookup over Winsock. Every entry point first calls startWinsock and returns
 * its error if that fails, then uses getaddrinfo and getnameinfo as the POSIX half does. Error
 * texts come from gai_strerrorA, and hostName reports the WSAGetLastError code.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <string>

#include "platform/host_lookup.h"
#include "platform/host_lookup_system.h"
#include "platform/winsock_windows.h"

namespace otx::platform {

namespace {

struct AddrInfoFree {
  void operator()(ADDRINFOA* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<ADDRINFOA, AddrInfoFree>;

Error lookupError(const std::string& what, int code) {
  return Error("lookup " + what + ": " + gai_strerrorA(code));
}

}  // namespace

Result<std::string> hostName() {
  if (auto st = startWinsock(); !st) return fail(st.error());
  // The buffer is a fixed 256 bytes. One byte is held back from gethostname, so the zeroed last
  // byte always terminates the name.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) {
    return fail(Error("host name: winsock error " + std::to_string(WSAGetLastError())));
  }
  return std::string(name);
}

namespace resolver {

Result<std::vector<std::string>> addressesOf(const std::string& host, Family family) {
  if (auto st = startWinsock(); !st) return fail(st.error());
  ADDRINFOA hints{};
  hints.ai_family = family == Family::kIPv4 ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  ADDRINFOA* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0) return fail(lookupError(host, rc));
  const AddrInfoList list(found);
  std::vector<std::string> out;
  for (const ADDRINFOA* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    char text[NI_MAXHOST];
    // ai_addrlen is a size_t in ADDRINFOA, so it is narrowed to the socklen_t that getnameinfo
    // takes.
    int rc = getnameinfo(ai->ai_addr, static_cast<socklen_t>(ai->ai_addrlen), text, sizeof text, nullptr, 0,
                         NI_NUMERICHOST);
    if (rc != 0) return fail(lookupError("address", rc));
    out.emplace_back(text);
  }
  return out;
}

Result<std::string> nameOf(const std::string& address) {
  if (auto st = startWinsock(); !st) return fail(st.error());
  SOCKADDR_STORAGE storage{};
  // The length is an int, the type the Winsock getnameinfo takes for it.
  int length = 0;
  auto* v4 = reinterpret_cast<SOCKADDR_IN*>(&storage);
  auto* v6 = reinterpret_cast<SOCKADDR_IN6*>(&storage);
  // IPv4 text is tried first, then IPv6. The family and length set here tell getnameinfo which
  // layout the storage holds.
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    length = sizeof(SOCKADDR_IN);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    length = sizeof(SOCKADDR_IN6);
  } else {
    return fail(Error("reverse lookup " + address + ": not a numeric address"));
  }
  char name[NI_MAXHOST];
  // NI_NAMEREQD makes a missing name an error instead of returning the numeric text.
  int rc = getnameinfo(reinterpret_cast<SOCKADDR*>(&storage), length, name, sizeof name, nullptr, 0,
                       NI_NAMEREQD);
  if (rc != 0) return fail(lookupError(address, rc));
  return std::string(name);
}

}  // namespace resolver
}  // namespace otx::platform
