// Semantic versions.
//
// Properties: a parsed version printed and parsed again is the same version
// (the printed form is stable, and a leading "v" changes nothing); ordering is
// a total order (reflexive, antisymmetric, transitive); and two versions are
// equal exactly when their printed forms agree but for build metadata.

#include <array>
#include <optional>
#include <string>

#include "base/semver.h"
#include "fuzz_check.h"

using otx::SemVer;
using otx::fuzz::check;

namespace {

std::string withoutBuild(const SemVer& v) {
  std::string text = v.canonical();
  return text.substr(0, text.find('+'));
}

std::optional<SemVer> roundTripped(std::string_view text) {
  auto parsed = SemVer::parse(text);
  if (!parsed) return std::nullopt;
  const std::string printed = parsed->canonical();
  auto again = SemVer::parse(printed);
  check(again.has_value(), "a printed version parses");
  check(again->canonical() == printed, "printing a parsed printed version gives the same text");
  check(*again == *parsed && again->build() == parsed->build(), "a printed version parses to the same version");
  auto prefixed = SemVer::parse("v" + printed);
  check(prefixed.has_value() && prefixed->canonical() == printed, "a leading v changes nothing");
  return *parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Up to three versions, one per line.
  std::string_view text = otx::fuzz::asText(data, size);
  std::array<std::optional<SemVer>, 3> v;
  for (auto& slot : v) {
    const auto nl = text.find('\n');
    slot = roundTripped(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }

  for (const auto& a : v) {
    if (!a) continue;
    check((*a <=> *a) == 0, "a version equals itself");
    for (const auto& b : v) {
      if (!b) continue;
      const auto ab = *a <=> *b;
      const auto ba = *b <=> *a;
      check((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0), "comparison is antisymmetric");
      check((ab == 0) == (withoutBuild(*a) == withoutBuild(*b)),
            "versions are equal exactly when they print the same but for build metadata");
      for (const auto& c : v) {
        if (!c) continue;
        if (ab <= 0 && (*b <=> *c) <= 0) check((*a <=> *c) <= 0, "comparison is transitive");
      }
    }
  }
  return 0;
}
