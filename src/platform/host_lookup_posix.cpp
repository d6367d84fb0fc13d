#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/host_lookup.h"

namespace otx::platform {

namespace {

struct AddrInfoFree {
  void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

Error lookupError(const std::string& what, int code) {
  std::string reason = code == EAI_SYSTEM ? std::system_category().message(errno) : gai_strerror(code);
  return Error("lookup " + what + ": " + reason);
}

Result<AddrInfoList> resolve(const std::string& host, int family) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0) return fail(lookupError(host, rc));
  return AddrInfoList(found);
}

Result<std::string> numericText(const addrinfo* ai) {
  char text[NI_MAXHOST];
  int rc = getnameinfo(ai->ai_addr, ai->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
  if (rc != 0) return fail(lookupError("address", rc));
  return std::string(text);
}

}  // namespace

Result<std::string> hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) {
    return fail(Error("host name: " + std::system_category().message(errno)));
  }
  return std::string(name);
}

Result<std::vector<std::string>> lookupAddresses(const std::string& host) {
  auto list = resolve(host, AF_UNSPEC);
  if (!list) return fail(list.error());
  std::vector<std::string> out;
  for (const addrinfo* ai = list->get(); ai != nullptr; ai = ai->ai_next) {
    auto text = numericText(ai);
    if (!text) return fail(text.error());
    bool seen = false;
    for (const auto& known : out) seen = seen || known == *text;
    if (!seen) out.push_back(std::move(*text));
  }
  return out;
}

Result<std::string> lookupFirstIPv4(const std::string& host) {
  auto list = resolve(host, AF_INET);
  if (!list) return fail(list.error());
  return numericText(list->get());
}

Result<std::string> reverseLookup(const std::string& address) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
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
  int rc = getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, name, sizeof name, nullptr, 0,
                       NI_NAMEREQD);
  if (rc != 0) return fail(lookupError(address, rc));
  std::string out(name);
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

}  // namespace otx::platform
