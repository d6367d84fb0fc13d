/*
 * Tests connectTcp against loopback listeners in three kinds of situation. The first is a
 * successful connect whose descriptor is handed back blocking. The second is failures, checked by
 * message text and error identity, including a timeout against an unanswered listener. The third
 * is a ConnectionCanceller ending a connect in progress, ending a blocked read on an open
 * connection, and leaving alone a descriptor number reused after the connection closed. Futures
 * from std::async with wait_for tell an operation that finished apart from one still blocked.
 * waitUntil with kPatience keeps slow machines from failing the waits.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/tcp_connection.h"
#include "support/loopback_ports.h"

namespace otx::platform {
namespace {

using ::testing::HasSubstr;
using otx::testing::LoopbackListener;
using otx::testing::waitUntil;
using namespace std::chrono_literals;

// Long enough that an operation which ends early was ended by something else.
constexpr auto kPatience = 20s;

// Besides opening, the connection must come back blocking, and the listener must see exactly this
// one connection queued.
TEST(TcpConnectionTest, ConnectsInBlockingModeToAListeningPort) {
  LoopbackListener listener(LoopbackListener::Mode::kSilent);
  auto connection = connectTcp("127.0.0.1", listener.port(), 10s, ConnectionCanceller());
  ASSERT_TRUE(connection.has_value()) << connection.error().message();
  ASSERT_TRUE(connection->isOpen());
  // F_GETFL masked with O_NONBLOCK is 0 only for a blocking descriptor; handle() is cast because
  // POSIX descriptors are ints.
  EXPECT_EQ(fcntl(static_cast<int>(connection->handle()), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_TRUE(waitUntil([&] { return listener.queuedConnections() == 1; }, kPatience));
}

// Every case checks its message text. The error identity is checked only where one is given,
// because an unresolvable name yields an Error of its own that no shared identity matches.
TEST(TcpConnectionTest, FailuresSayWhatHappened) {
  // Already cancelled when connectTcp is called, for the "cancelled before" case.
  ConnectionCanceller cancelled;
  cancelled.cancel();
  struct Case {
    const char* name;
    std::string host;
    int port;
    ConnectionCanceller canceller;
    const Error* identity;  // nullptr: a failure of its own
    const char* text;
  } cases[] = {
      {"nothing listens", "127.0.0.1", otx::testing::unusedLoopbackPort(), {}, &kConnectionRefused,
       "connection refused"},
      {"name unknown", "otx-no-such-host.invalid", 22, {}, nullptr, "the name otx-no-such-host.invalid does not resolve"},
      {"cancelled before", "127.0.0.1", 22, cancelled, &kCancelled, "cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto connection = connectTcp(c.host, c.port, 10s, c.canceller);
    ASSERT_FALSE(connection.has_value());
    EXPECT_THAT(connection.error().message(), HasSubstr(c.text));
    // A null identity skips the isError check, leaving only the substring match on the message.
    if (c.identity) {
      EXPECT_TRUE(isError(connection.error(), *c.identity));
    }
  }
}

// With a 300 ms deadline and a listener whose connects the test expects never to complete, the
// failure must carry the kTimedOut identity.
TEST(TcpConnectionTest, UnansweredConnectTimesOut) {
  LoopbackListener listener(LoopbackListener::Mode::kUnanswered);
  auto connection = connectTcp("127.0.0.1", listener.port(), 300ms, ConnectionCanceller());
  ASSERT_FALSE(connection.has_value());
  EXPECT_TRUE(isError(connection.error(), kTimedOut)) << connection.error().message();
}

// The connect runs on another thread with a 4 * kPatience limit, so only the cancel can end it
// within the kPatience wait below.
TEST(TcpConnectionTest, CancelEndsAConnectInProgress) {
  LoopbackListener listener(LoopbackListener::Mode::kUnanswered);
  ConnectionCanceller canceller;
  auto connecting = std::async(std::launch::async, [&] {
    return connectTcp("127.0.0.1", listener.port(), 4 * kPatience, canceller);
  });
  // Waiting for a pending connect makes sure the cancel lands during the connect, not before it
  // starts.
  ASSERT_TRUE(waitUntil([&] { return listener.pendingConnects() >= 1; }, kPatience));
  canceller.cancel();
  ASSERT_EQ(connecting.wait_for(kPatience), std::future_status::ready);
  auto connection = connecting.get();
  ASSERT_FALSE(connection.has_value());
  EXPECT_TRUE(isError(connection.error(), kCancelled)) << connection.error().message();
}

// The canceller stays tied to the connection after it opens, so cancelling must end a recv that is
// blocked on it.
TEST(TcpConnectionTest, CancelEndsAReadOnAnOpenConnection) {
  LoopbackListener listener(LoopbackListener::Mode::kSilent);
  ConnectionCanceller canceller;
  auto connection = connectTcp("127.0.0.1", listener.port(), 10s, canceller);
  ASSERT_TRUE(connection.has_value()) << connection.error().message();
  // The raw descriptor is read directly, so only the socket's own state decides when recv returns.
  const int fd = static_cast<int>(connection->handle());
  auto reading = std::async(std::launch::async, [fd] {
    char byte = 0;
    return recv(fd, &byte, 1, 0);
  });
  // The peer never writes: only the cancel can end the read.
  ASSERT_EQ(reading.wait_for(100ms), std::future_status::timeout);
  canceller.cancel();
  ASSERT_EQ(reading.wait_for(kPatience), std::future_status::ready);
  // 0 from recv is end of stream, not an error: the cancel shut the socket down rather than
  // failing the read.
  EXPECT_EQ(reading.get(), 0);
  EXPECT_TRUE(canceller.cancelled());
}

// After the connection is destroyed its number may be handed to the socketpair. A cancel must then
// leave those new sockets working, so both sends still succeed.
TEST(TcpConnectionTest, CancelAfterCloseLeavesAReusedDescriptorAlone) {
  LoopbackListener listener(LoopbackListener::Mode::kSilent);
  ConnectionCanceller canceller;
  std::intptr_t closedNumber = -1;
  {
    auto connection = connectTcp("127.0.0.1", listener.port(), 10s, canceller);
    ASSERT_TRUE(connection.has_value()) << connection.error().message();
    closedNumber = connection->handle();
  }
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  // POSIX hands out the lowest free descriptor number, so reuse is likely but not certain; without
  // it there is nothing to test.
  if (pair[0] != closedNumber && pair[1] != closedNumber) {
    close(pair[0]);
    close(pair[1]);
    GTEST_SKIP() << "the closed descriptor number was not reused";
  }
  canceller.cancel();
  const char byte = 'x';
  // MSG_NOSIGNAL turns a send on a shut-down socket into an error return instead of a SIGPIPE that
  // would end the test.
  EXPECT_EQ(send(pair[0], &byte, 1, MSG_NOSIGNAL), 1);
  EXPECT_EQ(send(pair[1], &byte, 1, MSG_NOSIGNAL), 1);
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
}  // namespace otx::platform
