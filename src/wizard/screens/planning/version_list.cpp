/*
 * Decodes the versions document carried in the program into ProductVersion entries, or falls back
 * to a built-in pair when none is carried. parseVersions walks the JSON array and reads each of
 * the three members through optionalText; every error it returns starts with the same phrase.
 * offeredVersions chooses between the carried and built-in lists, and stops the program when the
 * carried one does not decode.
 */
#include "wizard/screens/planning/version_list.h"

#include <nlohmann/json.hpp>

#include "base/json_parse.h"
#include "base/log.h"
#include "runner/embedded_assets.h"

namespace otx::wizard {
namespace {

using nlohmann::json;

// A member that must be a text when present.
Result<std::string> optionalText(const json& entry, const char* key) {
  auto it = entry.find(key);
  // An absent member becomes empty text, so a missing name is caught only by the empty-name check
  // after the loop.
  if (it == entry.end()) return std::string();
  if (!it->is_string()) return fail(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

}  // namespace

Result<std::vector<ProductVersion>> parseVersions(std::string_view text) {
  auto doc = parseJson(text);
  if (!doc) return failWrap("decoding the versions list", doc.error());
  // An empty array is refused here as well, so a decoded list always has a first entry to serve as
  // the default.
  if (!doc->is_array() || doc->empty()) return fail("decoding the versions list: not a list of versions");
  std::vector<ProductVersion> out;
  for (const auto& entry : *doc) {
    if (!entry.is_object()) return fail("decoding the versions list: an entry is not an object");
    ProductVersion v;
    // Each pair binds a member name to the field it fills, so all three members go through the
    // same type check.
    for (auto [key, field] : {std::pair{"name", &v.name}, std::pair{"release_date", &v.releaseDate},
                              std::pair{"label", &v.label}}) {
      auto value = optionalText(entry, key);
      if (!value) return failWrap("decoding the versions list", value.error());
      *field = std::move(*value);
    }
    // This one check covers both a missing name and one given as empty text.
    if (v.name.empty()) return fail("decoding the versions list: an entry has no name");
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<ProductVersion> builtInVersions() {
  return {{"2023.8.0", "August 2024", "latest"}, {"2021.7.9", "August 2024", "long-term support"}};
}

std::vector<ProductVersion> offeredVersions() {
  const std::string_view carried = runner::versionsJson();
  // An empty carried document counts as none carried, so it never reaches parseVersions, which
  // would refuse empty text.
  if (carried.empty()) return builtInVersions();
  auto versions = parseVersions(carried);
  // A carried list that does not decode is fatal rather than silently replaced by the built-in
  // one.
  if (!versions) log::fatal(versions.error().message());
  return std::move(*versions);
}

}  // namespace otx::wizard
