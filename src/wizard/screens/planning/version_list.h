#pragma once
// The product versions the wizard offers, from the list carried inside the
// program (assets/versions.json): a JSON array of {"name", "release_date",
// "label"}, the first entry being the default choice.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::wizard {

struct ProductVersion {
  std::string name;         // "2021.7.9", as the cluster plans take it
  std::string releaseDate;  // "August 2024"
  std::string label;        // "long-term support"; may be empty
};

// Decodes a versions document. Every entry needs a non-empty text "name";
// "release_date" and "label" are texts when present. An empty list, another
// shape or a member of another kind is an error.
Result<std::vector<ProductVersion>> parseVersions(std::string_view json);

// The list offered when none is carried.
std::vector<ProductVersion> builtInVersions();

// The carried list. Without a carried document, a built-in list of two; a
// carried document that does not decode ends the program (a broken build).
std::vector<ProductVersion> offeredVersions();

}  // namespace otx::wizard
