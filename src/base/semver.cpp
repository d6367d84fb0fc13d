/*
 * Parses version text into a SemVer, prints it back in canonical form and ranks two versions.
 * parse() works from the outside in. It strips one leading "v" or "V", cuts off build metadata
 * after the first '+', then takes the pre-release identifiers after the first '-' in what remains.
 * Only then does it split the core on '.', with the helpers in the unnamed namespace checking each
 * piece. operator<=> compares the three numbers, then the pre-release identifiers pair by pair
 * through compareIdentifier(), and never reads build_.
 */
#include "base/semver.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace otx {
namespace {

bool isDigits(std::string_view s) {
  // False on empty, so an empty part such as the middle of "1..3" is refused as not a number.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Always yields one more part than there are separators, empty ones included: "a..b" gives "a",
// "", "b", and "" gives one empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

Result<std::uint64_t> parseNumber(std::string_view s, std::string_view what,
                                  std::string_view text) {
  if (!isDigits(s))
    return fail(fmt::format("invalid version \"{}\": {} is not a number", text, what));
  if (s.size() > 1 && s[0] == '0') {
    return fail(fmt::format("invalid version \"{}\": {} has a leading zero", text, what));
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars reports result_out_of_range past the uint64 maximum, so a 20-digit major such as
  // 99999999999999999999 ends here.
  if (ec != std::errc() || end != s.data() + s.size()) {
    return fail(fmt::format("invalid version \"{}\": {} is too large", text, what));
  }
  return value;
}

// Compares two dot-separated pre-release identifiers.
std::strong_ordering compareIdentifier(const std::string& a, const std::string& b) {
  const bool aNum = isDigits(a);
  const bool bNum = isDigits(b);
  if (aNum && bNum) {
    // No leading zeros, so the longer number is the larger one.
    if (a.size() != b.size()) return a.size() <=> b.size();
    // Equal lengths and digits only, so byte order matches numeric order: "11" against "2" was
    // settled by length above, "11" against "12" is settled here.
    return a.compare(b) <=> 0;
  }
  if (aNum) return std::strong_ordering::less;
  if (bNum) return std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
  std::string_view rest = text;
  if (!rest.empty() && (rest[0] == 'v' || rest[0] == 'V')) rest.remove_prefix(1);
  if (rest.empty()) return fail(fmt::format("invalid version \"{}\": empty", text));

  SemVer v;
  // The '+' is looked for first so that a '-' inside build metadata, as in "+build.7-x", is not
  // taken as the start of a pre-release.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    const std::string_view build = rest.substr(plus + 1);
    for (std::string_view id : split(build, '.')) {
      if (id.empty() || !std::all_of(id.begin(), id.end(), isIdentifierChar)) {
        return fail(fmt::format("invalid version \"{}\": bad build metadata", text));
      }
    }
    v.build_ = std::string(build);
    rest = rest.substr(0, plus);
  }
  // The first '-' left after the core starts the pre-release; later ones stay inside identifiers,
  // so "-alpha-1.0" gives "alpha-1" and "0".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : split(rest.substr(dash + 1), '.')) {
      if (id.empty() || !std::all_of(id.begin(), id.end(), isIdentifierChar)) {
        return fail(fmt::format("invalid version \"{}\": bad pre-release identifier", text));
      }
      if (isDigits(id) && id.size() > 1 && id[0] == '0') {
        return fail(
            fmt::format("invalid version \"{}\": pre-release number has a leading zero", text));
      }
      v.pre_.emplace_back(id);
    }
    rest = rest.substr(0, dash);
  }

  const std::vector<std::string_view> core = split(rest, '.');
  // Two parts are accepted and leave patch_ at 0, so "1.2" reads as 1.2.0.
  if (core.size() < 2 || core.size() > 3) {
    return fail(fmt::format("invalid version \"{}\": expected MAJOR.MINOR.PATCH", text));
  }
  auto major = parseNumber(core[0], "major", text);
  if (!major) return fail(major.error());
  auto minor = parseNumber(core[1], "minor", text);
  if (!minor) return fail(minor.error());
  v.major_ = *major;
  v.minor_ = *minor;
  if (core.size() == 3) {
    auto patch = parseNumber(core[2], "patch", text);
    if (!patch) return fail(patch.error());
    v.patch_ = *patch;
  }
  return v;
}

std::string SemVer::canonical() const {
  std::string out = fmt::format("{}.{}.{}", major_, minor_, patch_);
  if (!pre_.empty()) out += fmt::format("-{}", fmt::join(pre_, "."));
  if (!build_.empty()) out += "+" + build_;
  return out;
}

std::strong_ordering SemVer::operator<=>(const SemVer& other) const {
  if (auto c = major_ <=> other.major_; c != 0) return c;
  if (auto c = minor_ <=> other.minor_; c != 0) return c;
  if (auto c = patch_ <=> other.patch_; c != 0) return c;
  // A release ranks above any of its pre-releases.
  if (pre_.empty() || other.pre_.empty()) return pre_.empty() <=> other.pre_.empty();
  const std::size_t n = std::min(pre_.size(), other.pre_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto c = compareIdentifier(pre_[i], other.pre_[i]); c != 0) return c;
  }
  // All shared identifiers are equal, so the longer list wins: "alpha" < "alpha.1".
  return pre_.size() <=> other.pre_.size();
}

}  // namespace otx
