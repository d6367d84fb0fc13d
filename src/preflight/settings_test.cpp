/*
 * Sets variables for the length of a block with ScopedEnv and calls preflightSettings. It first
 * checks values that should be taken, then sets one unreadable value at a time, each of which must
 * leave every checked field equal to a default-built PreflightOptions.
 */
#include "preflight/settings.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace otx::preflight {
namespace {

using otx::testing::ScopedEnv;
using namespace std::chrono_literals;

TEST(PreflightSettings, EachVariableOverridesItsDefaultAndUnreadableValuesKeepIt) {
  {
    ScopedEnv platforms("OTX_PREFLIGHT_PLATFORMS", " rhel 9 , ubuntu 24.04,, ");
    ScopedEnv compiler("OTX_PREFLIGHT_COMPILER", "8, 16,100");
    ScopedEnv skew("OTX_PREFLIGHT_MAX_CLOCK_SKEW", "5");
    ScopedEnv connect("OTX_PREFLIGHT_CONNECT_TIMEOUT", "2");
    ScopedEnv concurrency("OTX_PREFLIGHT_CONCURRENCY", "4");
    const PreflightOptions set = preflightSettings();
    EXPECT_EQ(set.requirements.platforms, (std::vector<std::string>{"rhel 9", "ubuntu 24.04"}));
    EXPECT_EQ(set.requirements.compiler.cores, 8);
    EXPECT_EQ(set.requirements.compiler.memoryGiB, 16);
    EXPECT_EQ(set.requirements.compiler.diskGiB, 100);
    EXPECT_EQ(set.requirements.maxClockSkew, 5s);
    EXPECT_EQ(set.connectTimeout, 2000ms);
    EXPECT_EQ(set.concurrency, 4u);
  }
  const PreflightOptions defaults;
  // Each value fails one rule: no list items, two parts, a non-number, a negative part, "1m" not
  // being whole seconds, 0 under the connect minimum of 1, and 100000 over the concurrency limit
  // of 256.
  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
           {"OTX_PREFLIGHT_PLATFORMS", " , "},
           {"OTX_PREFLIGHT_COMPILER", "8,16"},
           {"OTX_PREFLIGHT_COMPILER", "8,16,x"},
           {"OTX_PREFLIGHT_COMPILER", "-1,16,20"},
           {"OTX_PREFLIGHT_MAX_CLOCK_SKEW", "1m"},
           {"OTX_PREFLIGHT_CONNECT_TIMEOUT", "0"},
           {"OTX_PREFLIGHT_CONCURRENCY", "100000"}}) {
    SCOPED_TRACE(std::string(name) + "=" + value);
    ScopedEnv bad(name, value);
    const PreflightOptions kept = preflightSettings();
    EXPECT_EQ(kept.requirements.platforms, defaults.requirements.platforms);
    EXPECT_EQ(kept.requirements.compiler.cores, defaults.requirements.compiler.cores);
    EXPECT_EQ(kept.requirements.compiler.diskGiB, defaults.requirements.compiler.diskGiB);
    EXPECT_EQ(kept.requirements.maxClockSkew, defaults.requirements.maxClockSkew);
    EXPECT_EQ(kept.connectTimeout, defaults.connectTimeout);
    EXPECT_EQ(kept.concurrency, defaults.concurrency);
  }
}

}  // namespace
}  // namespace otx::preflight
