#pragma once
// The key help: draws a key map's bindings as a one-line short form
// ("↑/k up • q quit") or as a full form of columns, each column a list of
// bindings with their keys aligned ("CTRL+K: hide keyboard shortcuts").
//
// Only enabled bindings are drawn; a column with no enabled binding is left
// out. A width cuts the view where the next entry or column would not fit and
// puts an ellipsis there when it fits; with wrapping on, the entry or column
// that would not fit starts a new row instead, so no key is lost.

#include <concepts>
#include <string>
#include <vector>

#include "ui/key.h"
#include "ui/style.h"

namespace otx::ui {

// Anything that lists its bindings for both forms of the key help.
template <class K>
concept KeyMapLike = requires(const K& k) {
  { k.shortHelp() } -> std::convertible_to<std::vector<Binding>>;
  { k.fullHelp() } -> std::convertible_to<std::vector<std::vector<Binding>>>;
};

struct HelpStyles {
  Style shortKey, shortDesc, shortSeparator;
  Style fullKey, fullDesc, fullSeparator;
  Style ellipsis;
  // The theme's key help styles.
  static HelpStyles defaults();
};

class Help {
 public:
  Help() : styles_(HelpStyles::defaults()) {}

  // Full form when set, short form otherwise.
  bool showAll() const { return showAll_; }
  void setShowAll(bool on) { showAll_ = on; }

  // Largest width in cells; 0 means no limit.
  int width() const { return width_; }
  void setWidth(int cells) { width_ = cells < 0 ? 0 : cells; }

  const std::string& shortSeparator() const { return shortSeparator_; }
  void setShortSeparator(std::string s) { shortSeparator_ = std::move(s); }
  const std::string& fullSeparator() const { return fullSeparator_; }
  void setFullSeparator(std::string s) { fullSeparator_ = std::move(s); }
  void setEllipsis(std::string s) { ellipsis_ = std::move(s); }

  // Rows below instead of a cut where the width runs out.
  bool wraps() const { return wrap_; }
  void setWrap(bool on) { wrap_ = on; }

  const HelpStyles& styles() const { return styles_; }
  void setStyles(HelpStyles s) { styles_ = std::move(s); }

  template <KeyMapLike K>
  std::string view(const K& keys) const {
    return showAll_ ? fullHelpView(keys.fullHelp()) : shortHelpView(keys.shortHelp());
  }

  // "key desc" entries joined by the short separator, on one line (or more,
  // when wrapping).
  std::string shortHelpView(const std::vector<Binding>& bindings) const;
  // Columns side by side, joined by the full separator (in rows of columns,
  // when wrapping).
  std::string fullHelpView(const std::vector<std::vector<Binding>>& columns) const;

 private:
  bool showAll_ = false;
  bool wrap_ = false;
  int width_ = 0;
  std::string shortSeparator_ = " • ";
  std::string fullSeparator_ = "    ";
  std::string ellipsis_ = "…";
  HelpStyles styles_;
};

}  // namespace otx::ui
