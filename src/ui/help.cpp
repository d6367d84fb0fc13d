/*
 * Draws the key help. The short form walks the bindings in order, putting the separator before
 * every entry but the first and counting cells. The full form builds one block per column, keys
 * stacked beside descriptions, and sets the blocks side by side. When a width is set, running out
 * of room either ends the view with an ellipsis or, with wrapping, starts a new row.
 */
#include "ui/help.h"

#include "ui/layout.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace otx::ui {

HelpStyles HelpStyles::defaults() {
  HelpStyles s;
  s.shortKey = theme().helpKey;
  s.shortDesc = theme().helpDesc;
  s.shortSeparator = theme().helpSeparator;
  s.fullKey = s.shortKey;
  s.fullDesc = s.shortDesc;
  s.fullSeparator = s.shortSeparator;
  s.ellipsis = s.shortSeparator;
  return s;
}

namespace {

// The ellipsis put after the last entry that fits, or "" when it would not fit either.
std::string tailIfFits(int used, int width, const std::string& gap, const std::string& ellipsis,
                       const Style& style) {
  std::string tail = gap + style.render(ellipsis);
  // `used` is the width drawn so far, and the gap plus the ellipsis must fit beside it.
  if (used + displayWidth(tail) <= width) return tail;
  return {};
}

}  // namespace

std::string Help::shortHelpView(const std::vector<Binding>& bindings) const {
  std::string out;
  int used = 0;
  bool first = true;
  for (const auto& b : bindings) {
    // Only the short form skips a binding with neither key nor description. The full form draws it
    // as an empty row.
    if (!b.enabled() || (b.help().key.empty() && b.help().desc.empty())) continue;
    const std::string entry = styles_.shortKey.render(b.help().key) + ' ' + styles_.shortDesc.render(b.help().desc);
    const std::string separator = first ? std::string() : styles_.shortSeparator.render(shortSeparator_);
    const int w = displayWidth(separator) + displayWidth(entry);
    if (width_ > 0 && used + w > width_) {
      // This path is taken without wrapping, or when even the first entry is too wide. At width 10
      // a 31-cell first entry leaves only " …".
      if (!wrap_ || first) {
        out += tailIfFits(used, width_, " ", ellipsis_, styles_.ellipsis);
        break;
      }
      // The wrapped entry starts its row without a separator, and the row's count restarts at the
      // entry's own width.
      out += '\n';
      out += entry;
      used = displayWidth(entry);
      continue;
    }
    out += separator + entry;
    used += w;
    first = false;
  }
  return out;
}

std::string Help::fullHelpView(const std::vector<std::vector<Binding>>& columns) const {
  std::vector<std::string> rows;
  std::vector<std::string> parts;  // the columns of the row being laid out
  int used = 0;
  const std::string sep = styles_.fullSeparator.render(fullSeparator_);
  auto endRow = [&] {
    std::vector<std::string_view> views(parts.begin(), parts.end());
    rows.push_back(joinHorizontal(Pos::kTop, views));
    parts.clear();
    used = 0;
  };
  for (const auto& column : columns) {
    std::string keys;
    std::string descs;
    bool any = false;
    for (const auto& b : column) {
      if (!b.enabled()) continue;
      if (any) {
        keys += '\n';
        descs += '\n';
      }
      keys += styles_.fullKey.render(b.help().key);
      descs += styles_.fullDesc.render(b.help().desc);
      any = true;
    }
    if (!any) continue;
    const std::string alone = joinHorizontal(Pos::kTop, {keys, " ", descs});
    // `alone` is kept so a block moved to a new row drops the separator.
    std::string block = parts.empty() ? alone : joinHorizontal(Pos::kTop, {sep, alone});
    const int w = blockWidth(block);
    if (width_ > 0 && used + w > width_) {
      if (!wrap_ || parts.empty()) {
        std::string tail = tailIfFits(used, width_, " ", ellipsis_, styles_.ellipsis);
        if (!tail.empty()) parts.push_back(std::move(tail));
        break;
      }
      endRow();
      block = alone;
    }
    used += blockWidth(block);
    parts.push_back(std::move(block));
  }
  // Closes the last row. When no column was drawn, one empty row is still added.
  if (!parts.empty() || rows.empty()) endRow();
  std::vector<std::string_view> views(rows.begin(), rows.end());
  return joinVertical(Pos::kLeft, views);
}

}  // namespace otx::ui
