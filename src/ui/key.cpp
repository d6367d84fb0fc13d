/*
 * Matches key names against bindings. A binding matches only while enabled, and only a non-empty
 * name found among its keys. A pasted key never matches.
 */
#include "ui/key.h"

#include <algorithm>

namespace otx::ui {

Binding::Binding(std::vector<std::string> keys, KeyHelp help)
    : keys_(std::move(keys)), help_(std::move(help)) {}

Binding::Binding(std::vector<std::string> keys) : keys_(std::move(keys)) {}

void Binding::unbind() {
  keys_.clear();
  help_ = {};
}

bool Binding::matches(std::string_view name) const {
  if (!enabled() || name.empty()) return false;
  return std::ranges::find(keys_, name) != keys_.end();
}

bool Binding::matches(const tea::KeyMsg& key) const {
  return !key.paste && matches(std::string_view(key.name()));
}

}  // namespace otx::ui
