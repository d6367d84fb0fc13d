#pragma once
// Key bindings are data: the key names that trigger an action together with
// the help text that describes it, so the key help drawn from a binding can
// never drift from the keys the model reacts to.

#include <string>
#include <string_view>
#include <vector>

#include "tea/msg.h"

namespace otx::ui {

// What the key help shows for a binding: the key as the operator reads it
// ("CTRL+K:", "↑/k") and what it does ("show keyboard shortcuts").
struct KeyHelp {
  std::string key;
  std::string desc;
};

class Binding {
 public:
  // An empty binding: no keys, no help, never matches and is never drawn.
  Binding() = default;
  Binding(std::vector<std::string> keys, KeyHelp help);
  // Keys only, no help text (a binding that works but is not advertised).
  explicit Binding(std::vector<std::string> keys);

  const std::vector<std::string>& keys() const { return keys_; }
  const KeyHelp& help() const { return help_; }

  void setKeys(std::vector<std::string> keys) { keys_ = std::move(keys); }
  void setHelp(std::string key, std::string desc) { help_ = {std::move(key), std::move(desc)}; }

  // Enabled bindings match keys and are drawn by the key help. A binding
  // without keys counts as disabled whatever its flag says. A binding whose
  // only key name is empty is enabled: it matches nothing but is drawn, as an
  // empty row that keeps a help column's place.
  bool enabled() const { return enabled_ && !keys_.empty(); }
  void setEnabled(bool on) { enabled_ = on; }

  // Drops keys and help: the binding no longer matches and is not drawn.
  void unbind();

  // True when the binding is enabled and one of its keys is `name`.
  bool matches(std::string_view name) const;
  bool matches(const tea::KeyMsg& key) const;

 private:
  std::vector<std::string> keys_;
  KeyHelp help_;
  bool enabled_ = true;
};

// True when `key` matches any of `bindings` (a paste matches none).
template <class... B>
bool anyMatches(const tea::KeyMsg& key, const B&... bindings) {
  return (bindings.matches(key) || ...);
}

}  // namespace otx::ui
