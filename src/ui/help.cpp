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
  if (used + displayWidth(tail) <= width) return tail;
  return {};
}

}  // namespace

std::string Help::shortHelpView(const std::vector<Binding>& bindings) const {
  std::string out;
  int used = 0;
  bool first = true;
  for (const auto& b : bindings) {
    if (!b.enabled() || (b.help().key.empty() && b.help().desc.empty())) continue;
    std::string entry;
    if (!first) entry += styles_.shortSeparator.render(shortSeparator_);
    entry += styles_.shortKey.render(b.help().key);
    entry += ' ';
    entry += styles_.shortDesc.render(b.help().desc);
    const int w = displayWidth(entry);
    if (width_ > 0 && used + w > width_) {
      out += tailIfFits(used, width_, " ", ellipsis_, styles_.ellipsis);
      break;
    }
    out += entry;
    used += w;
    first = false;
  }
  return out;
}

std::string Help::fullHelpView(const std::vector<std::vector<Binding>>& columns) const {
  std::vector<std::string> parts;
  int used = 0;
  const std::string sep = styles_.fullSeparator.render(fullSeparator_);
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
    std::string block = joinHorizontal(Pos::kTop, {keys, " ", descs});
    if (!parts.empty()) block = joinHorizontal(Pos::kTop, {sep, block});
    const int w = blockWidth(block);
    if (width_ > 0 && used + w > width_) {
      std::string tail = tailIfFits(used, width_, " ", ellipsis_, styles_.ellipsis);
      if (!tail.empty()) parts.push_back(std::move(tail));
      break;
    }
    used += w;
    parts.push_back(std::move(block));
  }
  std::vector<std::string_view> views(parts.begin(), parts.end());
  return joinHorizontal(Pos::kTop, views);
}

}  // namespace otx::ui
