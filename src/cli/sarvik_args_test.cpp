/*
 * Tests parseSarvikArgs in two ways: a table of inputs with the exact arguments expected, and a
 * check that an invalid flag's warning names the flag but shows none of its value.
 */
#include "cli/sarvik_args.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

#include "base/log.h"

namespace otx::cli {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

struct Case {
  std::vector<std::string> values;
  std::vector<std::string> expected;
};

TEST(parseSarvikArgs, TurnsValuesIntoRunnerArguments) {
  // A leading "--" is not stripped, so "--already=x" becomes "----already". A value holding spaces
  // or shell characters passes through as one unchanged argument.
  const Case cases[] = {
      {{}, {}},
      {{"log-level=debug", "no-ssl"}, {"--log-level", "debug", "--no-ssl"}},
      {{""}, {}},
      {{"a=b=c", "user=admin"}, {"--user", "admin"}},
      {{"--already=x"}, {"----already", "x"}},
      {{"key="}, {"--key", ""}},
      {{"=v", "=", "user=x"}, {"--user", "x"}},
      {{"with space=a b;$(rm -rf /)"}, {"--with space", "a b;$(rm -rf /)"}},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(parseSarvikArgs(c.values), ElementsAreArray(c.expected));
  }
}

TEST(parseSarvikArgs, WarnsAboutInvalidFlagWithoutShowingItsValue) {
  std::ostringstream out;
  log::setOutputForTests(std::make_shared<spdlog::sinks::ostream_sink_mt>(out));
  // Sends log output into `out` at info level, so the warning text can be searched.
  log::usePlain(spdlog::level::info);
  const auto args = parseSarvikArgs({"user=admin", "password=se=cret"});
  // Detaches the local stream before `out` is read.
  log::setOutputForTests(nullptr);

  EXPECT_THAT(args, ElementsAreArray({"--user", "admin"}));
  EXPECT_THAT(out.str(), HasSubstr("Invalid flag: password="));
  EXPECT_THAT(out.str(), Not(HasSubstr("se=cret")));
  // Checking "cret" on its own also catches the part of the value after its second "=", not only
  // the whole secret.
  EXPECT_THAT(out.str(), Not(HasSubstr("cret")));
}

}  // namespace
}  // namespace otx::cli
