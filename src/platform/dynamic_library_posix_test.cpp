/*
 * Checks DynamicLibrary on a POSIX system against the C library, so that it needs no test library.
 * One test shows that open skips a candidate that fails and loads the next, that a loaded symbol
 * can be called through its real signature, and that a missing symbol's error names both the
 * symbol and the library. The other test shows the combined error when no candidate loads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/dynamic_library.h"

namespace otx::platform {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

TEST(DynamicLibraryTest, OpensTheFirstNameFoundAndBindsItsSymbols) {
  // The first name cannot load, so success here proves that open falls through to the second
  // candidate.
  const std::array<const char*, 2> names{"libotx-no-such-library.so.7", "libc.so.6"};
  auto lib = DynamicLibrary::open(names);
  ASSERT_TRUE(lib.has_value()) << lib.error().message();
  // name() reports the candidate that actually loaded, not the first one tried.
  EXPECT_EQ(lib->name(), "libc.so.6");

  auto address = lib->symbol("strlen");
  ASSERT_TRUE(address.has_value()) << address.error().message();
  // The address is cast to strlen's signature and called, to prove it is the real function.
  auto* length = reinterpret_cast<std::size_t (*)(const char*)>(*address);
  EXPECT_EQ(length("four"), 4u);

  auto missing = lib->symbol("otx_no_such_symbol");
  ASSERT_FALSE(missing.has_value());
  EXPECT_THAT(missing.error().message(), AllOf(HasSubstr("otx_no_such_symbol"), HasSubstr("libc.so.6")));
}

TEST(DynamicLibraryTest, NamesEveryCandidateWhenNoneLoads) {
  const std::array<const char*, 2> names{"libotx-missing-a.so", "libotx-missing-b.so"};
  auto lib = DynamicLibrary::open(names);
  ASSERT_FALSE(lib.has_value());
  EXPECT_THAT(lib.error().message(),
              AllOf(HasSubstr("libotx-missing-a.so, libotx-missing-b.so"), HasSubstr("cannot open shared object")));
}

}  // namespace
}  // namespace otx::platform
