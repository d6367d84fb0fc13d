#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "runner/zip_api.h"

namespace otx::runner {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Opening the project archive works through the table in the archive tests;
// these are the ways the library can be unusable.
TEST(ZipApiTest, AMissingOrForeignLibraryIsAClearError) {
  const std::array<const char*, 1> missing{"libzip-otx-missing.so.4"};
  auto none = loadZipApi(missing);
  ASSERT_FALSE(none.has_value());
  EXPECT_THAT(none.error().message(),
              AllOf(HasSubstr("unpacking the project needs libzip, which is not installed"), HasSubstr("libzip4"),
                    HasSubstr("libzip-otx-missing.so.4")));

  const std::array<const char*, 1> foreign{"libc.so.6"};
  auto wrong = loadZipApi(foreign);
  ASSERT_FALSE(wrong.has_value());
  EXPECT_THAT(wrong.error().message(),
              AllOf(HasSubstr("cannot read the project archive"), HasSubstr("zip_source_buffer_create")));
}

}  // namespace
}  // namespace otx::runner
