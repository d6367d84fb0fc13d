// Compiled into every test binary: points the tests at the source and build
// folders (and the otx binary) unless the environment already does.

#include "platform/env.h"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    (void)otx::platform::setEnv("OTX_SOURCE_DIR", OTX_TEST_SOURCE_DIR, /*overwrite=*/false);
    (void)otx::platform::setEnv("OTX_BINARY_DIR", OTX_TEST_BINARY_DIR, /*overwrite=*/false);
    (void)otx::platform::setEnv("OTX_BIN", OTX_TEST_BINARY_DIR "/src/otx", /*overwrite=*/false);
  }
};

const TestEnvironment kTestEnvironment;

}  // namespace
