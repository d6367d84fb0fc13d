/*
 * Tests the public lookup functions against loopback names and addresses only.
 */
#include "platform/host_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace otx::platform {
namespace {

// Only names and addresses this machine answers for itself: no test here
// waits on a name server.
TEST(HostLookup, LoopbackResolvesOnceEachAndBackToAName) {
  auto all = lookupAddresses("localhost");
  ASSERT_TRUE(all) << all.error().message();
  ASSERT_FALSE(all->empty());
  for (const auto& address : *all) {
    // Each address must appear exactly once, which exercises the repeat removal in
    // lookupAddresses.
    EXPECT_EQ(std::count(all->begin(), all->end(), address), 1) << address << " listed more than once";
  }
  // Either loopback family may be the one configured, so either counts.
  EXPECT_TRUE(std::find(all->begin(), all->end(), "127.0.0.1") != all->end() ||
              std::find(all->begin(), all->end(), "::1") != all->end());

  // Numeric IPv4 text resolves to itself. value_or turns a failure into an empty string, so the
  // comparison fails.
  EXPECT_EQ(lookupFirstIPv4("127.0.0.1").value_or(""), "127.0.0.1");

  auto name = reverseLookup("127.0.0.1");
  ASSERT_TRUE(name) << name.error().message();
  EXPECT_FALSE(name->empty());
  EXPECT_NE(name->back(), '.');
}

TEST(HostLookup, ReverseLookupRefusesTextThatIsNoAddress) {
  // Covers a name, empty text, an out-of-range octet and text with trailing shell syntax. nameOf
  // must refuse each of them before reaching getnameinfo.
  for (const char* text : {"qx1.example.test", "", "300.1.1.1", "1.2.3.4; rm -rf /"}) {
    auto name = reverseLookup(text);
    ASSERT_FALSE(name) << text;
    EXPECT_NE(name.error().message().find("not a numeric address"), std::string::npos) << name.error().message();
  }
}

}  // namespace
}  // namespace otx::platform
