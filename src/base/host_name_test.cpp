/*
 * Table test of isValidFqdn at its bounds: 63 against 64 character labels, a 254 character name,
 * and misplaced dots, hyphens and characters outside letters and digits.
 */
#include "base/host_name.h"

#include <gtest/gtest.h>

#include <string>

namespace otx {
namespace {

TEST(HostName, FullyQualifiedNames) {
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  // Repeating "abcdefghi." up to 254 characters and ending on 'x' leaves only valid labels of 9
  // and 4 characters, so length alone makes the name fail.
  std::string name254;
  while (name254.size() < 254) name254 += "abcdefghi.";
  name254.resize(254);
  name254.back() = 'x';
  struct Case {
    std::string name;
    bool want;
  };
  const Case cases[] = {
      {"primary.example.com", true}, {"a.b", true},          {"x1-y.example.com", true},
      {label63 + ".com", true},     {"localhost", false},   {"", false},
      {"a..example.com", false},    {".example.com", false}, {"example.com.", false},
      {"-a.example.com", false},    {"a-.example.com", false}, {label64 + ".com", false},
      {"a_b.example.com", false},   {"prímary.example.com", false}, {name254, false},
      {"a b.example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidFqdn(c.name), c.want) << '"' << c.name << '"';
}

}  // namespace
}  // namespace otx
