/*
 * Tests the POSIX libcurl loader. A missing library fails with install advice, and so does a
 * library that lacks the curl functions. The process-wide table loads once and can drive an easy
 * handle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "runner/curl_api.h"

namespace otx::runner {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

TEST(CurlApiTest, MissingLibraryIsAClearError) {
  // No system provides this name, so the error must quote it through the loader's reason.
  const std::array<const char*, 1> names{"libcurl-otx-missing.so.4"};
  auto api = loadCurlApi(names);
  ASSERT_FALSE(api.has_value());
  EXPECT_THAT(api.error().message(),
              AllOf(HasSubstr("downloads need libcurl, which is not installed"), HasSubstr("libcurl4"),
                    HasSubstr("libcurl-otx-missing.so.4")));
}

TEST(CurlApiTest, LibraryWithoutCurlFunctionsIsRefused) {
  // The C library opens, but curl_global_init is the first symbol checked and it is absent, so the
  // error names it.
  const std::array<const char*, 1> names{"libc.so.6"};
  auto api = loadCurlApi(names);
  ASSERT_FALSE(api.has_value());
  EXPECT_THAT(api.error().message(), HasSubstr("curl_global_init"));
}

TEST(CurlApiTest, ProcessLibraryIsOpenedOnceAndWorks) {
  auto first = curlApi();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  auto second = curlApi();
  ASSERT_TRUE(second.has_value());
  // Both calls return one pointer, because the table is loaded only on the first call.
  EXPECT_EQ(*first, *second);

  const CurlApi& lib = **first;
  EXPECT_STREQ(lib.easyStrerror(CURLE_OK), "No error");
  CURL* handle = lib.easyInit();
  ASSERT_NE(handle, nullptr);
  // Only options are set and nothing is performed, so the unreachable address is never contacted.
  EXPECT_EQ(lib.easySetopt(handle, CURLOPT_URL, "https://127.0.0.1:1/"), CURLE_OK);
  EXPECT_EQ(lib.easySetopt(handle, CURLOPT_CONNECTTIMEOUT, 1L), CURLE_OK);
  lib.easyCleanup(handle);
}

}  // namespace
}  // namespace otx::runner
