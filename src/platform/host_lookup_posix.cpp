/*
 * POSIX half of host lookup. hostName wraps gethostname, and the resolver functions wrap
 * getaddrinfo and getnameinfo to turn resolved socket addresses into numeric text, or a numeric
 * address back into a name. AddrInfoList frees the addrinfo list when the function returns. Error
 * texts come from gai_strerror, or from errno when the code is EAI_SYSTEM.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <system_error>

#include "platform/host_lookup.h"
#include "platform/host_lookup_system.h"

namespace otx::platform {

namespace {

struct AddrInfoFree {
  void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

Error lookupError(const std::string& what, int code) {
  // EAI_SYSTEM means the real cause is in errno, which gai_strerror does not describe.
  std::string reason = code == EAI_SYSTEM ? std::system_category().message(errno) : gai_strerror(code);
  return Error("lookup " + what + ": " + reason);
}

}  // namespace

Result<std::string> hostName() {
  // The buffer is zero-filled and one byte longer than the size passed, so the last byte stays a
  // terminator even if gethostname truncates without writing one.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) {
    return fail(Error("host name: " + std::system_category().message(errno)));
  }
  return std::string(name);
}

namespace resolver {

Result<std::vector<std::string>> addressesOf(const std::string& host, Family family) {
  addrinfo hints{};
  // kIPv4 limits results to AF_INET; kAny lets the resolver return both families.
  hints.ai_family = family == Family::kIPv4 ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0) return fail(lookupError(host, rc));
  const AddrInfoList list(found);
  std::vector<std::string> out;
  for (const addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    char text[NI_MAXHOST];
    // NI_NUMERICHOST renders the address itself rather than resolving it to a name. One failing
    // entry fails the whole lookup.
    int rc = getnameinfo(ai->ai_addr, ai->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    if (rc != 0) return fail(lookupError("address", rc));
    out.emplace_back(text);
  }
  return out;
}

Result<std::string> nameOf(const std::string& address) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  // IPv4 text is tried first, then IPv6. The family and length set here tell getnameinfo which
  // layout the storage holds.
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    length = sizeof(sockaddr_in6);
  } else {
    return fail(Error("reverse lookup " + address + ": not a numeric address"));
  }
  char name[NI_MAXHOST];
  // NI_NAMEREQD makes a missing name an error instead of returning the numeric text.
  int rc = getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, name, sizeof name, nullptr, 0,
                       NI_NAMEREQD);
  if (rc != 0) return fail(lookupError(address, rc));
  return std::string(name);
}

}  // namespace resolver
}  // namespace otx::platform
