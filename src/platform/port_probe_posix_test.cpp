/*
 * Checks probePort on the loopback interface: a listening port reads as open, a closed one as
 * refused, and an unresolvable name or a port outside 1..65535 as an error. A separate test
 * expects one timeout from an address that never answers.
 */
#include "platform/port_probe.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/black_hole.h"

namespace otx::platform {
namespace {

using namespace std::chrono_literals;

// A loopback port that listens (or, once closed, refuses).
struct Listener {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = 0;
  Listener() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    // bind() got port 0 from the zeroed addr, so the system chose a free port; getsockname reads
    // back which one.
    port = ntohs(addr.sin_port);
  }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  ~Listener() { close(); }
};

TEST(PortProbe, TellsAnOpenPortFromARefusedOneAndABadAddress) {
  Listener listening;
  EXPECT_EQ(probePort("127.0.0.1", listening.port, 2s).state, PortState::kOpen);

  Listener closed;
  // Binding and then closing leaves a port number that no socket listens on, so a connection to it
  // is refused.
  closed.close();
  const PortProbe refused = probePort("127.0.0.1", closed.port, 2s);
  EXPECT_EQ(refused.state, PortState::kRefused);
  EXPECT_EQ(refused.detail, "connection refused");

  EXPECT_EQ(probePort("qx1.example.invalid", 22, 2s).state, PortState::kError);
  EXPECT_EQ(probePort("127.0.0.1", 0, 2s).state, PortState::kError);
  EXPECT_EQ(probePort("127.0.0.1", 70000, 2s).state, PortState::kError);
}

TEST(PortProbe, AnAddressThatNeverAnswersCostsOneTimeout) {
  PortProbe probe;
  const std::string why =
      testing::inBlackHoleNetwork([&] { probe = probePort(testing::kBlackHoledAddress, 22, 300ms); });
  // A non-empty reason means no black-holed network could be set up here, so the test is skipped
  // rather than failed.
  if (!why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(probe.state, PortState::kTimedOut) << probe.detail;
  EXPECT_EQ(probe.detail, "no answer within 300 ms");
}

}  // namespace
}  // namespace otx::platform
