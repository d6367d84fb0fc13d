#pragma once
// Semantic versions (semver 2.0): MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD].
//
// parse() accepts an optional leading "v" or "V". A missing patch ("1.2") is
// accepted and read as "1.2.0", because release names are often written that
// way; a missing minor ("1") is refused. Numeric parts have no leading zeros.
// Precedence follows semver 2.0: build metadata is ignored by comparisons,
// a pre-release sorts before its release, identifiers compare numerically
// when both are numeric, numeric ones sort before alphanumeric ones, and a
// longer identifier list wins when all shared identifiers are equal.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx {

class SemVer {
 public:
  SemVer() = default;
  SemVer(std::uint64_t major, std::uint64_t minor, std::uint64_t patch)
      : major_(major), minor_(minor), patch_(patch) {}

  static Result<SemVer> parse(std::string_view text);

  std::uint64_t major() const { return major_; }
  std::uint64_t minor() const { return minor_; }
  std::uint64_t patch() const { return patch_; }
  const std::vector<std::string>& preRelease() const { return pre_; }
  const std::string& build() const { return build_; }

  // "1.2.3", "1.2.3-rc.1", "1.2.3-rc.1+abc" (no leading "v").
  std::string canonical() const;

  // Precedence; build metadata is ignored.
  std::strong_ordering operator<=>(const SemVer& other) const;
  bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }

 private:
  std::uint64_t major_ = 0;
  std::uint64_t minor_ = 0;
  std::uint64_t patch_ = 0;
  std::vector<std::string> pre_;
  std::string build_;
};

}  // namespace otx
